// The far side of HOST:PATH: what another machine's bitmaskcalc runs here
// over ssh, to read and replace this machine's files for it.
#include "Commands.h"

#include "FarServe.h"
#include "Version.h"

#include <iostream>
#include <memory>

namespace Commands {

Runner SetupFar(CLI::App& command)
{
    auto interface = std::make_shared<int>(0);
    command.add_option("INTERFACE", *interface, "The interface the other side speaks (1)")->required();
    command.footer("It answers on standard output what standard input asks, until that ends: the interface is "
                   "in the man page. HOST:PATH in explain, edit and a servers file's config start it.");
    return [interface] {
        std::cout.flush();
        return ServeFarFiles(*interface, std::cin, std::cout, std::string(VersionNumber));
    };
}

}  // namespace Commands
