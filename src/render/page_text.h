#pragma once
// The engine's one entry point: a local file in, the text that a browser's
// document.body.innerText gives for it out.

#include <string>

namespace morvane::render {

struct PageText {
    bool loaded = false;  // false: the file could not be loaded, `error` says why
    std::string text;     // body innerText, UTF-8
    std::string error;    // a message for the user when `loaded` is false
};

// Loads `path` (a local file path, or "about:blank") as a browser opening it
// from disk would, with scripting disabled and a 1024x768 viewport.
PageText renderBodyText(const std::string& path);

}  // namespace morvane::render
