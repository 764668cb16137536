/*
 * Builds a session's file-name prefix and narrows the matching regular files of a folder to mode
 * 0600.
 */
#include "venue/fix/PrivateFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace fixwire {

std::string sessionFilePrefix(const FIX::SessionID& id)
{
    // BeginString FIX.4.4, sender A and target B give "FIX.4.4-A-B".
    return id.getBeginString().getValue() + "-" + id.getSenderCompID().getValue() + "-"
        + id.getTargetCompID().getValue();
}

void keepPrivate(const std::string& folder, const std::string& prefix)
{
    DIR* listing = ::opendir(folder.c_str());
    // A folder that cannot be opened is skipped without any report.
    if (!listing)
        return;
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string name = entry->d_name;
        struct stat info {};
        // AT_SYMLINK_NOFOLLOW makes a link bearing the prefix fail S_ISREG, so its target keeps
        // its mode. Directories, including "." and "..", are skipped the same way.
        if (name.compare(0, prefix.size(), prefix) == 0
            && ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::fchmodat(folderFd, entry->d_name, S_IRUSR | S_IWUSR, 0);
    }
    ::closedir(listing);
}

} // namespace fixwire
