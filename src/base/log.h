#pragma once

#include <functional>
#include <string_view>

// The program's one log: an error that is caught and dealt with still leaves a line here, so
// that a user's report can say what happened. Each line has a category ("rows", "tray",
// "update") as Qt's logging categories do. Nothing logged may hold a feedback's message or
// e-mail address.
namespace logging {

// Where the lines go; standard error, "volumetta.<category>: <message>", unless replaced.
using Sink = std::function<void(std::string_view category, std::string_view message)>;
// Replaces the sink until it is reset with an empty one; for tests.
void setSink(Sink sink);

void warning(std::string_view category, std::string_view message);

} // namespace logging
