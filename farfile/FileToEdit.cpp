/*
 * Gives an edit one way to open, read and replace a file, whether it is on this machine or named
 * by HOST:PATH. FileToEditNamed picks the class from the name. Open comes first and must return
 * empty before Read or Replace: for a far file it fetches the bytes that Read then streams from
 * memory, and that Replace sends back along with the new ones.
 */
#include "FileToEdit.h"

#include "EditedFile.h"
#include "FarFiles.h"

#include <sstream>

namespace {

class LocalFile final : public FileToEdit {
public:
    explicit LocalFile(std::string name) : name_(std::move(name)) {}
    std::string Open() override { return edited_.Open(PathOf(name_)); }
    std::istream& Read() override { return edited_.Read(); }
    std::string Replace(const std::function<bool(std::ostream&)>& write) override { return edited_.Replace(write); }

private:
    std::string name_;
    EditedFile edited_;
};

class FarFile final : public FileToEdit {
public:
    FarFile(std::optional<FarPath> far, std::string error) : far_(std::move(far)), error_(std::move(error)) {}

    std::string Open() override
    {
        if (!far_)
            return error_;
        turn_ = FarFiles::OfThisRun().EditTurn(*far_);
        std::string why;
        // An empty file still has a value here; a failed read has none.
        const std::optional<std::string> bytes = FarFiles::OfThisRun().Read(*far_, true, why);
        if (!bytes)
            return why;
        was_ = *bytes;
        in_.str(was_);
        return {};
    }
    std::istream& Read() override
    {
        // A reader that ran to the end left the stream failed, and seekg does nothing on a failed
        // one.
        in_.clear();
        in_.seekg(0);
        return in_;
    }
    std::string Replace(const std::function<bool(std::ostream&)>& write) override
    {
        // Rewinds in_, so that a write that takes the old bytes from it gets them from the start,
        // whatever was read before.
        Read();
        std::ostringstream now;
        if (!write(now))
            return "cannot make the new file";
        std::string why;
        const FarFiles::Written written = FarFiles::OfThisRun().Write(*far_, was_, now.str(), why);
        if (written == FarFiles::Written::Unknown) {
            unknown_ = true;
            return why + ": the file there is either as it was or wholly changed, never half: \"bitmaskcalc explain " +
                   far_->Machine + ":" + far_->Path + "\" shows which";
        }
        return written == FarFiles::Written::Done ? std::string() : why;
    }
    bool SurelyUnchanged() const override { return !unknown_; }

private:
    std::optional<FarPath> far_;
    std::string error_;
    std::unique_lock<AsideLock> turn_;  // till the edit is done: this object ends with it
    std::string was_;
    std::istringstream in_;
    bool unknown_ = false;
};

}  // namespace

std::unique_ptr<FileToEdit> FileToEditNamed(const std::string& name)
{
    std::string error;
    std::optional<FarPath> far = FarPathOf(name, error);
    // A name that gives an error becomes a FarFile too, and its Open returns that error; with
    // neither path nor error the name is a local one.
    if (far || !error.empty())
        return std::make_unique<FarFile>(std::move(far), std::move(error));
    return std::make_unique<LocalFile>(name);
}

std::optional<std::string> FarFileBytes(const std::string& name, std::string& error)
{
    const std::optional<FarPath> far = FarPathOf(name, error);
    if (!far)
        return std::nullopt;
    return FarFiles::OfThisRun().Read(*far, false, error);
}
