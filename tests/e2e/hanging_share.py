"""A FUSE file system that poses as a network share (its mount table entry reads
"fuse.sshfs server:/export") and stops answering while a given file exists, as a share does
whose server went away. Usage: hanging_share.py <mount point> <hang file>. Runs in the
foreground until it is unmounted or stopped."""
import errno
import os
import stat
import sys
import time

from fusepy import FUSE, FuseOSError, Operations


class Share(Operations):
    def __init__(self, hang_file):
        self.hang_file = hang_file

    def _answer_when_back(self):
        while os.path.exists(self.hang_file):
            time.sleep(0.05)

    def getattr(self, path, fh=None):
        self._answer_when_back()
        if path == "/":
            return dict(st_mode=stat.S_IFDIR | 0o755, st_nlink=2)
        raise FuseOSError(errno.ENOENT)

    def readdir(self, path, fh):
        self._answer_when_back()
        return [".", ".."]

    def statfs(self, path):
        self._answer_when_back()
        # 4000 KiB, a quarter of it free.
        return dict(f_bsize=4096, f_frsize=4096, f_blocks=1000, f_bfree=250, f_bavail=250)


if __name__ == "__main__":
    FUSE(Share(sys.argv[2]), sys.argv[1], foreground=True, nothreads=False, allow_other=True,
         fsname="server:/export", subtype="sshfs")
