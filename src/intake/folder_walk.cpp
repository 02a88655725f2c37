// FIXME: not built yet.
namespace morvane::intake {}
