#pragma once

#include <CLI/CLI.hpp>

#include <optional>
#include <string>
#include <vector>

// Options where people put them. An option of the command given before the
// command's name (bitmaskcalc --servers FILE status @all, as git -C DIR
// status) is moved after it; an option of another command is said, with the
// commands it goes with.

// The words (the program's name left out) with every leading option the
// command takes moved after the command's name; nothing, with the reason in
// error, where one is not the command's. Words the parser will refuse anyway
// (no command, an unknown option) are left as they are.
std::optional<std::vector<std::string>> PlaceOptions(const CLI::App& app, std::vector<std::string> words,
                                                      std::string& error);

// "--servers=" as "--servers" and an empty value, as the user meant: the
// parser would take the word after it as its value.
std::vector<std::string> EmptyValuesGiven(const CLI::App& app, std::vector<std::string> words);

// The parser reads a list's word "[A,B]" as A and B, so "[::1]" would reach
// SERVER as ::1: each such SERVER word of the placed words gets a ',' after
// it, which names no server more and keeps the word whole.
std::vector<std::string> BracketsKept(const CLI::App& app, std::vector<std::string> words);

// Where the first option after the command's name that the command does not
// take goes ("--json is not an option of edit: it goes with show, decode,
// explain or status"); empty where every one is the command's or no
// command's.
std::string MisplacedOption(const CLI::App& app, const std::vector<std::string>& words);
