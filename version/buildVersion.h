// Which build this is: the version and the commit it was built from, as a
// report names it, e.g. "1.0.0 (commit 0123456789ab)", with ", modified"
// when the tree had uncommitted changes, or "1.0.0 (no git: commit unknown)".
#pragma once

namespace zelvik {

const char* BuildVersion();

}  // namespace zelvik
