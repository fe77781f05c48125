// The mode a new file gets. Files written through a private temporary file
// (made 0600) and renamed into place would otherwise keep that mode, or get
// one picked by the program; the user's file mode creation mask decides
// instead, as it does for any file a program creates.
#pragma once

namespace zvplatform {

// `requested` (0666 for a data file) less the process's file mode creation
// mask. The mask is read without changing it, so other threads creating
// files meanwhile are not affected; where it cannot be read, the result
// is owner-only.
unsigned createdFileMode(unsigned requested = 0666);

} // namespace zvplatform
