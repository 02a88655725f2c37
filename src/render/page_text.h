#pragma once
// The engine's one entry point: a local file in, the text that a browser's
// document.body.innerText gives for it out.

#include "render/text_sink.h"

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

struct PageLoad {
    bool loaded = false;  // false: the file could not be loaded, `error` says why
    std::string error;    // a message for the user when `loaded` is false
};

// renderBodyText, with the text handed to `sink` as it is made instead of
// kept whole. Nothing is written for a page that does not load; a page that
// fails while its text is made (memory runs out) may leave part of it written.
PageLoad writeBodyText(const std::string& path, TextSink& sink);

}  // namespace morvane::render
