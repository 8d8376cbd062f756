/*
 * Reads a configuration in one pass: lines from LineReader that may matter go to a single
 * ConfigScanner, and the assignments it returns are matched by FindVariable and handed to the
 * visitor. The same pass fills the ConfigShape with the line count, the size and the place for one
 * more "+set". The scanner carries an unfinished command from line to line, so lines must reach it
 * in order and Finish must follow the last one.
 */
#include "ConfigReader.h"

#include "LineReader.h"

namespace {
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";
}

ConfigShape ReadConfig(std::istream& in, ConfigVisitor& visitor)
{
    ConfigShape shape;
    LineReader reader(in);
    ConfigScanner scanner;
    LineReader::Line line;
    bool sawLineEnd = false;
    bool shebang = false;
    // An assignment without a value is reported where its variable stands:
    // that is where an edit puts the value.
    const auto report = [&](std::size_t number, const std::vector<Assignment>& assignments) {
        for (const Assignment& assignment : assignments)
            if (const auto variable = FindVariable(assignment.Variable))
                visitor.Assigned(assignment.Value || assignment.VariableLine == 0 ? number : assignment.VariableLine,
                                 *variable, assignment);
    };
    while (reader.Next(line)) {
        if (!sawLineEnd && !line.End.empty()) {
            shape.LineEnd = line.End;
            sawLineEnd = true;
        }
        shape.Lines = line.Number;
        shape.EndsWithLineEnd = !line.End.empty();
        if (line.TooLong) {
            // A command cut before it ends there, as far as can be known.
            report(line.Number, scanner.Finish());
            visitor.Unread(line.Number, TextProblem::TooLong);
            continue;
        }
        std::string_view text = line.Text;
        std::uint64_t offset = line.Offset;
        if (line.Number == 1) {
            // Reading stops here, so Lines is 1 and Size stays 0: the shape then describes no more
            // than the first line.
            if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
                visitor.Unread(1, TextProblem::Utf16);
                return shape;
            }
            if (text.starts_with(Utf8Mark)) {
                shape.ByteOrderMark = true;
                visitor.Unread(1, TextProblem::ByteOrderMark);
                text.remove_prefix(Utf8Mark.size());
                offset += Utf8Mark.size();
            }
            shebang = text.starts_with("#!");
        }
        // Going on here also skips the CommandLine check below, which would otherwise answer for
        // the line scanned last, not for this one.
        if (!scanner.MayMatter(text))
            continue;
        report(line.Number, scanner.Scan(text, offset, line.Number));
        if (scanner.CommandLine() && (shebang || scanner.NamesProgram())) {
            shape.StartScript = true;
            if (scanner.CommandEnd()) {
                // Overwritten by each later match, so the last line able to take a "+set" stays.
                shape.CommandLine = line.Number;
                shape.CommandEnd = *scanner.CommandEnd();
            }
        }
    }
    // Asked before Finish, which clears the continuing state.
    shape.EndsContinued = scanner.Continues();
    report(shape.Lines, scanner.Finish());
    shape.Size = reader.Consumed();
    shape.StartScript = shape.StartScript || shebang;
    return shape;
}

std::string TextProblemMessage(TextProblem problem)
{
    switch (problem) {
    case TextProblem::ByteOrderMark:
        return "the file starts with a UTF-8 byte-order mark: this line is read behind it, but whether the server "
               "reads it depends on how it treats those bytes";
    case TextProblem::Utf16:
        return "the file is UTF-16 text (its byte-order mark says so), not read: save it as UTF-8 or ASCII";
    case TextProblem::TooLong:
        return "line longer than " + std::to_string(LineReader::MaxLength) + " characters, not read";
    }
    return {};
}
