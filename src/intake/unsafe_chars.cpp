#include "intake/folder_walk.h"

namespace morvane::intake {

bool hasRefusedCharacter(const QString& name)
{
    for (const char32_t codePoint : name.toUcs4()) {
        if (codePoint < 32 || (codePoint >= 127 && codePoint <= 159) || codePoint == U'?')
            return true;
    }
    return false;
}

}  // namespace morvane::intake
