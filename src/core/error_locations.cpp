#include "core/error_locations.h"

namespace morvane::core {

QString errorLocationText(ErrorLocation location)
{
    switch (location) {
    case ErrorLocation::Startup: return QStringLiteral("in Brellix2021/08/31.Form1.Form_Load ");
    case ErrorLocation::AddFiles: return QStringLiteral("in Brellix2021/08/31.Form1.PushButton4_Click ");
    case ErrorLocation::AddFolderTree: return QStringLiteral("in Brellix2021/08/31.Form1.PushButton3_Click ");
    case ErrorLocation::LoadSamples: return QStringLiteral("in Brellix2021/08/31.Form1.PushButton5_Click ");
    case ErrorLocation::ChooseOutputFolder: return QStringLiteral("in Brellix2021/08/31.Form1.PushButton7_Click ");
    case ErrorLocation::StartStripping: return QStringLiteral("in Brellix2021/08/31.Form1.PushButton2_Click ");
    case ErrorLocation::FolderWalk: return QStringLiteral("in Tessaly2021/08/31.AddFolder.GetSubDirectories2016 ");
    }
    return {};
}

}  // namespace morvane::core
