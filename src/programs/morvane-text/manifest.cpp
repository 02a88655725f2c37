#include "manifest.h"

#include "name_escaping.h"

#include <QByteArray>

namespace morvane::text_tool {

namespace {

// Lines are written in blocks of about this size, not one system call each.
constexpr std::size_t WriteSize = 64 * 1024;

std::string_view outcomeWord(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Converted: return "ok";
    case Outcome::Failed: return "failed";
    case Outcome::Skipped: return "skipped";
    }
    return {};
}

}  // namespace

Manifest::Manifest(const std::string& path)
{
    if (!path.empty())
        file_.emplace(QByteArray::fromStdString(path));
}

void Manifest::record(std::size_t index, std::string_view input, std::string_view result, Outcome outcome,
                      std::string_view reason)
{
    if (!file_)
        return;
    std::string line = escapedName(input);
    line.append("\t").append(escapedName(result)).append("\t").append(outcomeWord(outcome));
    line.append("\t").append(escapedName(reason)).append("\n");

    const std::lock_guard guard(lock_);
    if (index == nextIndex_) {
        buffered_ += line;
        ++nextIndex_;
    } else {
        early_.emplace(index, std::move(line));
    }
    for (auto next = early_.begin(); next != early_.end() && next->first == nextIndex_; next = early_.erase(next)) {
        ++nextIndex_;
        buffered_ += next->second;
    }
    if (buffered_.size() >= WriteSize)
        writeBuffered();
}

void Manifest::writeBuffered()
{
    if (fault_.empty()) {
        try {
            file_->write(buffered_);
        } catch (const strip::WriteFailure& failure) {
            fault_ = failure.reason().toStdString();
        }
    }
    buffered_.clear();
}

std::string Manifest::commit()
{
    const std::lock_guard guard(lock_);
    if (!file_)
        return {};
    writeBuffered();
    if (!fault_.empty())
        return fault_;
    try {
        file_->commit();
    } catch (const strip::WriteFailure& failure) {
        return failure.reason().toStdString();
    }
    return {};
}

}  // namespace morvane::text_tool
