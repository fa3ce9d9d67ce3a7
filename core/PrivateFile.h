// Files of the writable user folder that may hold secrets (user.cfg with the passwords, the
// console history): written through the file system's safe replace and readable by their owner
// only. Main thread only, like their writers.
#pragma once

#include <string>
#include <string_view>

// Replaces name in the writable user folder with bytes (".tmp" first, the old file kept as
// ".bak" until the new one is whole), with owner-only permissions. A file its owner made
// read-only is not replaced; that is logged. False when it failed or no file system exists; the
// old file is then left in place.
bool savePrivateFile(const std::string& name, std::string_view bytes);
