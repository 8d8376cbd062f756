# Writes OUTPUT, a C++ file that holds each of FILES (a ;-list) as bytes,
# with its name and media type: the page's files built into the program.
#   cmake -DOUTPUT=... -DFILES=... -P embed-files.cmake
set(table "")
set(arrays "")
set(index 0)
foreach(file IN LISTS FILES)
    get_filename_component(name ${file} NAME)
    get_filename_component(extension ${file} LAST_EXT)
    if(extension STREQUAL ".html")
        set(type "text/html; charset=utf-8")
    elseif(extension STREQUAL ".js")
        set(type "text/javascript; charset=utf-8")
    elseif(extension STREQUAL ".css")
        set(type "text/css; charset=utf-8")
    elseif(extension STREQUAL ".png")
        set(type "image/png")
    else()
        set(type "application/octet-stream")
    endif()
    file(READ ${file} bytes HEX)
    string(LENGTH "${bytes}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
    string(APPEND arrays "const char file${index}[] = {${bytes} 0};\n")
    string(APPEND table "    {\"/${name}\", \"${type}\", {file${index}, ${size}}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by cmake/embed-files.cmake from serve/page/: do not edit.
#include \"PageFiles.h\"

namespace {
${arrays}
const Serve::PageFile files[] = {
${table}    {{}, {}, {}},
};
}  // namespace

std::span<const Serve::PageFile> Serve::PageFiles()
{
    return {files, sizeof files / sizeof files[0] - 1};
}
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
