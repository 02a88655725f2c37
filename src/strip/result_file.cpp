// FIXME: not built yet.
namespace morvane::strip {}
