#include "documentation_pages.h"

#include <array>
#include <random>
#include <string_view>

namespace morvane::render::bench {

namespace {

constexpr std::array<std::string_view, 48> kWords = {
    "the",     "option", "file",    "is",        "read",     "when",      "a",       "value",    "of",        "command",
    "returns", "an",     "error",   "set",       "default",  "path",      "string",  "function", "argument",  "list",
    "to",      "and",    "buffer",  "character", "encoding", "directory", "process", "signal",   "may",       "be",
    "used",    "with",   "each",    "entry",     "mode",     "variable",  "output",  "input",    "following", "section",
    "library", "call",   "returns", "pointer",   "memory",   "length",    "byte",    "stream",
};

constexpr std::array<std::string_view, 8> kReferences = {"&amp;",  "&lt;",    "&gt;",   "&nbsp;",
                                                         "&copy;", "&#8212;", "&quot;", "&eacute;"};

class Writer {
public:
    explicit Writer(unsigned seed) : random_(seed) {}

    std::string page(std::size_t bytes)
    {
        out_ =
            "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Reference manual</title>"
            "<link rel=\"stylesheet\" href=\"manual.css\"></head>\n<body>\n<div class=\"navheader\"><a "
            "href=\"index.html\">Up</a> | <a href=\"next.html\">Next</a></div>\n";
        for (int section = 1; out_.size() < bytes; ++section)
            this->section(section);
        out_ += "<div class=\"navfooter\"><a href=\"index.html\">Home</a></div>\n</body></html>\n";
        return std::move(out_);
    }

private:
    int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    std::string_view word() { return kWords[static_cast<std::size_t>(below(kWords.size()))]; }

    void words(int count)
    {
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                out_ += ' ';
            out_ += word();
        }
    }

    // A sentence or two with the inline markup manuals use.
    void prose(int sentences)
    {
        for (int s = 0; s < sentences; ++s) {
            words(3 + below(8));
            switch (below(6)) {
            case 0:
                out_ += " <code>";
                words(1);
                out_ += "()</code>";
                break;
            case 1:
                out_ += " <a href=\"#s";
                out_ += std::to_string(below(100));
                out_ += "\">";
                words(2);
                out_ += "</a>";
                break;
            case 2:
                out_ += " <em>";
                words(1);
                out_ += "</em>";
                break;
            case 3:
                out_ += ' ';
                out_ += kReferences[static_cast<std::size_t>(below(kReferences.size()))];
                out_ += ' ';
                words(1);
                break;
            case 4:
                out_ += " <strong>";
                words(2);
                out_ += "</strong>";
                break;
            default: break;
            }
            out_ += ' ';
            words(2 + below(6));
            out_ += ". ";
        }
    }

    void section(int number)
    {
        out_ += "<div class=\"sect1\"><h2 id=\"s";
        out_ += std::to_string(number);
        out_ += "\">";
        out_ += std::to_string(number);
        out_ += ". ";
        words(3);
        out_ += "</h2>\n";
        for (int block = 0; block < 6 + below(6); ++block) {
            switch (below(7)) {
            case 0: list(); break;
            case 1: table(); break;
            case 2: code(); break;
            case 3: definitions(); break;
            default:
                out_ += "<p>";
                prose(2 + below(4));
                out_ += "</p>\n";
                break;
            }
        }
        out_ += "</div>\n";
    }

    void list()
    {
        const bool ordered = below(2) == 0;
        out_ += ordered ? "<ol>\n" : "<ul class=\"itemizedlist\">\n";
        for (int item = 0; item < 3 + below(6); ++item) {
            out_ += "<li><p>";
            prose(1);
            out_ += "</p>";
            if (below(5) == 0) {
                out_ += "<ul><li>";
                words(4);
                out_ += "</li><li>";
                words(3);
                out_ += "</li></ul>";
            }
            out_ += "</li>\n";
        }
        out_ += ordered ? "</ol>\n" : "</ul>\n";
    }

    void table()
    {
        out_ +=
            "<table class=\"informaltable\" border=\"1\"><thead><tr><th>Name</th><th>Type</th><th>Default</th>"
            "<th>Description</th></tr></thead>\n<tbody>\n";
        for (int row = 0; row < 4 + below(10); ++row) {
            out_ += "<tr><td><code class=\"literal\">";
            words(1);
            out_ += "</code></td><td>";
            words(1);
            out_ += "</td><td>";
            out_ += std::to_string(below(4096));
            out_ += "</td><td>";
            prose(1);
            out_ += "</td></tr>\n";
        }
        out_ += "</tbody></table>\n";
    }

    void code()
    {
        out_ += "<pre class=\"programlisting\">";
        for (int line = 0; line < 3 + below(12); ++line) {
            out_.append(static_cast<std::size_t>(below(4) * 4), ' ');
            out_ += "if (";
            out_ += word();
            out_ += " &lt; ";
            out_ += std::to_string(below(100));
            out_ += " &amp;&amp; ";
            out_ += word();
            out_ += ") { ";
            out_ += word();
            out_ += "(\"";
            words(2);
            out_ += "\"); }\n";
        }
        out_ += "</pre>\n";
    }

    void definitions()
    {
        out_ += "<dl class=\"variablelist\">\n";
        for (int term = 0; term < 2 + below(5); ++term) {
            out_ += "<dt><span class=\"term\"><code class=\"option\">--";
            out_ += word();
            out_ += "</code></span></dt><dd><p>";
            prose(2);
            out_ += "</p></dd>\n";
        }
        out_ += "</dl>\n";
    }

    std::minstd_rand random_;
    std::string out_;
};

}  // namespace

std::vector<std::string> documentationPages(int count, std::size_t bytes)
{
    std::vector<std::string> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(Writer(20240611u + static_cast<unsigned>(i)).page(bytes));
    return pages;
}

}  // namespace morvane::render::bench
