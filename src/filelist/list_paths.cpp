// FIXME: not built yet.
namespace morvane::filelist {}
