#pragma once

#include <istream>
#include <ostream>
#include <string>

// The far side of a HOST:PATH file: what "bitmaskcalc far INTERFACE" runs
// there, on ssh's standard input and output, until its input ends. Its
// exit status: 0, or 2 where the desk asked for an interface it does not
// speak or sent what is no request.
int ServeFarFiles(int interface, std::istream& in, std::ostream& out, const std::string& version);
