#include "manifest.h"

#include "name_escaping.h"

#include <QByteArray>

namespace morvane::text_tool {

namespace {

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
    early_.emplace(index, std::move(line));
    for (auto next = early_.begin(); next != early_.end() && next->first == nextIndex_; next = early_.erase(next)) {
        ++nextIndex_;
        if (!fault_.empty())
            continue;
        try {
            file_->write(next->second);
        } catch (const strip::WriteFailure& failure) {
            fault_ = failure.reason().toStdString();
        }
    }
}

std::string Manifest::commit()
{
    const std::lock_guard guard(lock_);
    if (!file_ || !fault_.empty())
        return fault_;
    try {
        file_->commit();
    } catch (const strip::WriteFailure& failure) {
        return failure.reason().toStdString();
    }
    return {};
}

}  // namespace morvane::text_tool
