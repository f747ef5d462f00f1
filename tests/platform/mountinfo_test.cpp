/*
 * Tests the reading of a Linux mount table in the kernel's mountinfo layout. parse turns each
 * well-formed line into a Mount and drops the rest, and decode undoes the octal escapes in paths.
 * naturalLess orders paths with digit runs compared by value, drives picks the mounts to list as
 * drives, and judge gives each mount a MountVerdict. Sample tables from a desktop, a container,
 * image and bind mounts, network file systems, btrfs and ZFS, and stacked mounts fix the expected
 * drives and verdicts. The last test checks that judge's Drive verdicts and drives agree.
 */
#include "platform/linux/mountinfo.h"

#include <gtest/gtest.h>

namespace {

// Keeps the mounts' order, so the expected lists check order as well as content.
std::vector<std::string> mountPoints(const std::vector<mountinfo::Mount>& mounts) {
    std::vector<std::string> points;
    for (const auto& m : mounts)
        points.push_back(m.mountPoint);
    return points;
}

TEST(MountInfo, ParsesEveryFieldAndSkipsMalformedLines) {
    // Only the first line and the one with id 43 should come through. The others are empty, not
    // fields at all, missing the source after the type, missing the " - " separator, holding a
    // non-numeric id or minor number, giving a relative mount point, or made of stray bytes.
    const std::string text =
        "36 35 98:0 /mnt1 /mnt/a\\040b rw,noatime master:1 shared:2 - ext3 /dev/root rw,errors=x\n"
        "\n"
        "garbage\n"
        "37 36 98:0 / /x rw - ext4\n"             // no source
        "38 36 98:0 / /x rw ext4 /dev/sda1 rw\n"  // no separator
        "x9 36 8:1 / /x rw - ext4 /dev/sda1 rw\n" // id not a number
        "40 36 8:x / /x rw - ext4 /dev/sda1 rw\n" // minor not a number
        "41 36 8:1 / relative rw - ext4 /dev/sda1 rw\n"
        "43 36 8:1 / /z rw - ext4 /dev/sda1\n" // super options may be missing
        "\xff\xfe\x01\n";
    const auto mounts = mountinfo::parse(text);
    ASSERT_EQ(mounts.size(), 2u);

    const auto& m = mounts[0];
    // The first three fields give id, parent id and major:minor split at the colon. The optional
    // fields master:1 and shared:2, between the mount options and the separator, leave nothing in
    // the record; type, source and super options are the three fields after the separator.
    EXPECT_EQ(m.id, 36u);
    EXPECT_EQ(m.parentId, 35u);
    EXPECT_EQ(m.major, 98u);
    EXPECT_EQ(m.minor, 0u);
    EXPECT_EQ(m.root, "/mnt1");
    // \040 in the mount point decodes to a space.
    EXPECT_EQ(m.mountPoint, "/mnt/a b");
    EXPECT_EQ(m.fsType, "ext3");
    EXPECT_EQ(m.source, "/dev/root");
    EXPECT_EQ(m.superOptions, "rw,errors=x");

    EXPECT_EQ(mounts[1].mountPoint, "/z");
    // With the super options missing the line still parses, and the field is empty.
    EXPECT_EQ(mounts[1].superOptions, "");
}

TEST(MountInfo, DecodesOctalEscapes) {
    // A backslash is decoded only when exactly three octal digits follow and their value fits a
    // byte: \477 is 4·64 + 7·8 + 7 = 319, above 255, so it stays as written, as do \es, the
    // two-digit \04 and a trailing backslash. Escapes in a row each give one byte.
    const struct {
        const char* field;
        const char* decoded;
    } cases[] = {
        {"/media/user/My\\040Stick", "/media/user/My Stick"},
        {"/a\\011tab\\012line\\134back", "/a\ttab\nline\\back"},
        {"/m\\303\\251dia", "/m\xc3\xa9"
                            "dia"},
        {"\\040\\040", "  "},
        {"/no\\escape", "/no\\escape"}, // not three octal digits
        {"/short\\04", "/short\\04"},
        {"/big\\477", "/big\\477"}, // beyond one byte
        {"/end\\", "/end\\"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mountinfo::decode(c.field), c.decoded) << c.field;
}

// Expected drives are /, /home, /boot/efi, the exfat stick and the fuseblk drive. At /boot/efi an
// autofs mount (62) comes first and the vfat partition (63) is mounted on it; sysfs, proc, tmpfs,
// the user runtime folder and the gvfs and portal FUSE mounts are all left out.
const char kDesktop[] =
    R"(22 28 0:21 / /sys rw,nosuid,nodev,noexec,relatime shared:7 - sysfs sysfs rw
23 28 0:22 / /proc rw,nosuid,nodev,noexec,relatime shared:13 - proc proc rw
24 28 0:5 / /dev rw,nosuid,relatime shared:2 - devtmpfs udev rw,size=8123456k,nr_inodes=2030864,mode=755,inode64
25 24 0:23 / /dev/pts rw,nosuid,noexec,relatime shared:3 - devpts devpts rw,gid=5,mode=620,ptmxmode=000
26 28 0:24 / /run rw,nosuid,nodev,noexec,relatime shared:5 - tmpfs tmpfs rw,size=1631824k,mode=755,inode64
28 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw,errors=remount-ro
29 22 0:6 / /sys/kernel/security rw,nosuid,nodev,noexec,relatime shared:8 - securityfs securityfs rw
30 24 0:25 / /dev/shm rw,nosuid,nodev shared:4 - tmpfs tmpfs rw,inode64
31 26 0:26 / /run/lock rw,nosuid,nodev,noexec,relatime shared:6 - tmpfs tmpfs rw,size=5120k,inode64
32 22 0:27 / /sys/fs/cgroup rw,nosuid,nodev,noexec,relatime shared:9 - cgroup2 cgroup2 rw,nsdelegate,memory_recursiveprot
33 22 0:28 / /sys/fs/pstore rw,nosuid,nodev,noexec,relatime shared:10 - pstore pstore rw
34 22 0:29 / /sys/firmware/efi/efivars rw,nosuid,nodev,noexec,relatime shared:11 - efivarfs efivarfs rw
35 22 0:30 / /sys/fs/bpf rw,nosuid,nodev,noexec,relatime shared:12 - bpf bpf rw,mode=700
36 23 0:31 / /proc/sys/fs/binfmt_misc rw,relatime shared:14 - autofs systemd-1 rw,fd=29,pgrp=1,timeout=0,minproto=5,maxproto=5,direct,pipe_ino=17717
37 24 0:20 / /dev/mqueue rw,nosuid,nodev,noexec,relatime shared:15 - mqueue mqueue rw
38 24 0:32 / /dev/hugepages rw,relatime shared:16 - hugetlbfs hugetlbfs rw,pagesize=2M
39 22 0:7 / /sys/kernel/debug rw,nosuid,nodev,noexec,relatime shared:17 - debugfs debugfs rw
40 22 0:12 / /sys/kernel/tracing rw,nosuid,nodev,noexec,relatime shared:18 - tracefs tracefs rw
41 22 0:33 / /sys/fs/fuse/connections rw,nosuid,nodev,noexec,relatime shared:19 - fusectl fusectl rw
42 22 0:34 / /sys/kernel/config rw,nosuid,nodev,noexec,relatime shared:20 - configfs configfs rw
60 28 259:3 / /home rw,relatime shared:31 - ext4 /dev/nvme0n1p3 rw
62 28 0:35 / /boot/efi rw,relatime shared:32 - autofs systemd-1 rw,fd=47,pgrp=1,timeout=120,minproto=5,maxproto=5,direct
63 62 259:1 / /boot/efi rw,relatime shared:33 - vfat /dev/nvme0n1p1 rw,fmask=0077,dmask=0077,codepage=437,iocharset=iso8859-1,shortname=mixed,errors=remount-ro
66 36 0:36 / /proc/sys/fs/binfmt_misc rw,nosuid,nodev,noexec,relatime shared:35 - binfmt_misc binfmt_misc rw
700 26 0:49 / /run/user/1000 rw,nosuid,nodev,relatime shared:470 - tmpfs tmpfs rw,size=1631820k,nr_inodes=407955,mode=700,uid=1000,gid=1000,inode64
712 700 0:50 / /run/user/1000/gvfs rw,nosuid,nodev,relatime shared:480 - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000,group_id=1000
725 700 0:51 / /run/user/1000/doc rw,nosuid,nodev,relatime shared:490 - fuse.portal portal rw,user_id=1000,group_id=1000
801 28 8:17 / /media/user/My\040Stick rw,nosuid,nodev,relatime shared:500 - exfat /dev/sdb1 rw,fmask=0022,dmask=0022,iocharset=utf8,errors=remount-ro
802 28 0:52 / /media/user/WIN rw,nosuid,nodev,relatime shared:501 - fuseblk /dev/sdc1 rw,user_id=0,group_id=0,allow_other,blksize=4096
)";

// Only / is a drive: proc, sys, dev and the rest are pseudo or tmpfs mounts, the files under /etc
// and /cache are binds of folders on the host disk 254:1, and several /proc entries are masked by
// proc and tmpfs binds.
const char kContainer[] =
    R"(1046 958 0:121 / / rw,relatime master:481 - overlay overlay rw,lowerdir=/var/lib/docker/overlay2/l/ABC:/var/lib/docker/overlay2/l/DEF,upperdir=/var/lib/docker/overlay2/x/diff,workdir=/var/lib/docker/overlay2/x/work
1047 1046 0:124 / /proc rw,nosuid,nodev,noexec,relatime - proc proc rw
1048 1046 0:125 / /dev rw,nosuid - tmpfs tmpfs rw,size=65536k,mode=755,inode64
1049 1048 0:126 / /dev/pts rw,nosuid,noexec,relatime - devpts devpts rw,gid=5,mode=620,ptmxmode=666
1050 1046 0:127 / /sys ro,nosuid,nodev,noexec,relatime - sysfs sysfs ro
1051 1050 0:30 / /sys/fs/cgroup ro,nosuid,nodev,noexec,relatime - cgroup2 cgroup rw,nsdelegate,memory_recursiveprot
1052 1048 0:123 / /dev/mqueue rw,nosuid,nodev,noexec,relatime - mqueue mqueue rw
1053 1048 0:128 / /dev/shm rw,nosuid,nodev,noexec,relatime - tmpfs shm rw,size=65536k,inode64
1054 1046 254:1 /var/lib/docker/containers/0123abcd/resolv.conf /etc/resolv.conf rw,relatime - ext4 /dev/vda1 rw,discard
1055 1046 254:1 /var/lib/docker/containers/0123abcd/hostname /etc/hostname rw,relatime - ext4 /dev/vda1 rw,discard
1056 1046 254:1 /var/lib/docker/containers/0123abcd/hosts /etc/hosts rw,relatime - ext4 /dev/vda1 rw,discard
1057 1046 254:1 /var/lib/docker/volumes/cache/_data /cache rw,relatime - ext4 /dev/vda1 rw,discard
959 1047 0:124 /bus /proc/bus ro,nosuid,nodev,noexec,relatime - proc proc rw
960 1047 0:124 /fs /proc/fs ro,nosuid,nodev,noexec,relatime - proc proc rw
961 1047 0:124 /irq /proc/irq ro,nosuid,nodev,noexec,relatime - proc proc rw
962 1047 0:124 /sys /proc/sys ro,nosuid,nodev,noexec,relatime - proc proc rw
963 1047 0:124 /sysrq-trigger /proc/sysrq-trigger ro,nosuid,nodev,noexec,relatime - proc proc rw
964 1047 0:129 / /proc/acpi ro,relatime - tmpfs tmpfs ro,inode64
965 1047 0:125 /null /proc/kcore rw,nosuid - tmpfs tmpfs rw,size=65536k,mode=755,inode64
966 1047 0:125 /null /proc/keys rw,nosuid - tmpfs tmpfs rw,size=65536k,mode=755,inode64
967 1050 0:130 / /sys/firmware ro,relatime - tmpfs tmpfs ro,inode64
)";

// Snaps, bind mounts of sub-folders and a second mount of a whole disk.
const char kSnapsAndBinds[] = R"(26 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw
100 26 7:0 / /snap/core22/1122 ro,nodev,relatime shared:60 - squashfs /dev/loop0 ro,errors=continue,threads=single
101 26 7:1 / /snap/firefox/3836 ro,nodev,relatime shared:61 - squashfs /dev/loop1 ro
102 26 7:2 / /snap/snapd/21184 ro,nodev,relatime shared:62 - squashfs /dev/loop2 ro
103 26 7:3 / /opt/disk-image rw,relatime shared:63 - ext4 /dev/loop3 rw
110 26 8:2 /srv/share /export/share rw,relatime shared:1 - ext4 /dev/sda2 rw
111 26 8:17 /projects /srv rw,relatime shared:70 - xfs /dev/sdb1 rw,attr2,inode64
112 26 8:17 / /mnt/storage rw,relatime shared:70 - xfs /dev/sdb1 rw,attr2,inode64
113 26 8:17 / /mnt/storage-again rw,relatime shared:70 - xfs /dev/sdb1 rw,attr2,inode64
120 26 8:49 /music /home/user/Music rw,relatime shared:80 - ext4 /dev/sdd1 rw
130 26 8:65 / /media/user/BACKUP rw,nosuid,nodev,relatime shared:90 - ext4 /dev/sde1 rw
131 26 8:65 / /backup rw,relatime shared:90 - ext4 /dev/sde1 rw
)";

// The NFS export on 0:55 is mounted twice and only /mnt/nas is listed. Both CIFS mounts count even
// though one has a sub-folder root, and so do SSHFS over FUSE and the 9p share. The automount map
// and rpc_pipefs do not count.
const char kNetwork[] = R"(28 1 253:0 / / rw,relatime shared:1 - xfs /dev/mapper/rl-root rw
90 28 0:55 / /mnt/nas rw,relatime shared:80 - nfs4 nas.local:/volume1/data rw,vers=4.2,rsize=1048576,wsize=1048576,proto=tcp,sec=sys
91 28 0:56 / /mnt/win\040share rw,relatime shared:81 - cifs //server/Public\040Docs rw,vers=3.1.1,cache=strict,username=user
92 28 0:57 / /net rw,relatime shared:82 - autofs /etc/auto.net rw,fd=7,pgrp=1234,timeout=300,minproto=5,maxproto=5,indirect
93 28 0:58 / /home/user/remote rw,nosuid,nodev,relatime shared:83 - fuse.sshfs user@host:/srv rw,user_id=1000,group_id=1000
94 28 0:59 / /var/lib/nfs/rpc_pipefs rw,relatime shared:84 - rpc_pipefs sunrpc rw
95 28 0:55 / /mnt/nas-again rw,relatime shared:85 - nfs4 nas.local:/volume1/data rw,vers=4.2
96 28 0:60 /projects /mnt/projects rw,relatime shared:86 - cifs //server/work rw,vers=3.1.1
97 28 0:61 / /mnt/c rw,noatime shared:87 - 9p C:\134 rw,dirsync,aname=drvfs;path=C:\;uid=1000;gid=1000
)";

// btrfs subvolumes (each names its folder as the root) and ZFS datasets of two pools.
const char kSubvolumesAndPools[] =
    R"(28 1 0:26 /@ / rw,relatime shared:1 - btrfs /dev/nvme0n1p2 rw,ssd,space_cache=v2,subvolid=256,subvol=/@
60 28 0:26 /@home /home rw,relatime shared:31 - btrfs /dev/nvme0n1p2 rw,ssd,space_cache=v2,subvolid=257,subvol=/@home
70 28 0:40 /backups /mnt/backup rw,relatime shared:40 - btrfs /dev/sdc1 rw,subvolid=260,subvol=/backups
71 28 0:40 /backups/2024 /srv/old rw,relatime shared:40 - btrfs /dev/sdc1 rw,subvolid=260,subvol=/backups
72 28 0:41 /my\040vol /vol rw,relatime shared:41 - btrfs /dev/sdd1 rw,subvolid=261,subvol=/my\040vol
80 28 0:50 / /tank rw,xattr shared:50 - zfs tank rw,xattr,noacl
81 80 0:51 / /tank/media rw,xattr shared:51 - zfs tank/media rw,xattr,noacl
82 28 0:52 / /backup rw,xattr shared:52 - zfs backup rw,xattr,noacl
)";

// Mounts laid over others hide them.
const char kStacked[] = R"(20 1 8:1 / / rw - ext4 /dev/sda1 rw
21 20 8:17 / /media/usb rw - vfat /dev/sdb1 rw
22 21 0:30 / /media/usb rw - tmpfs tmpfs rw
23 20 8:33 / /mnt/old rw - ext4 /dev/sdc1 rw
24 23 8:49 / /mnt/old rw - ext4 /dev/sdd1 rw
)";

// In the snaps-and-binds and network tables a device mounted twice keeps its shorter point:
// /backup over /media/user/BACKUP, /mnt/storage over /mnt/storage-again, /mnt/nas over
// /mnt/nas-again. For btrfs, /home and /srv/old share devices with / and /mnt/backup and are
// absent, while /vol is kept. Of the ZFS datasets /tank and /backup are listed and /tank/media is
// not. The last case has no / and still lists /a before /z against the table's order.
TEST(MountInfo, Drives) {
    const struct {
        const char* name;
        const char* text;
        std::vector<std::string> drives;
    } cases[] = {
        {"desktop",
         kDesktop,
         {"/", "/boot/efi", "/home", "/media/user/My Stick", "/media/user/WIN"}},
        {"container", kContainer, {"/"}},
        {"snaps and binds", kSnapsAndBinds, {"/", "/backup", "/mnt/storage", "/opt/disk-image"}},
        {"network",
         kNetwork,
         {"/", "/home/user/remote", "/mnt/c", "/mnt/nas", "/mnt/projects", "/mnt/win share"}},
        {"subvolumes and pools",
         kSubvolumesAndPools,
         {"/", "/backup", "/mnt/backup", "/tank", "/vol"}},
        {"stacked", kStacked, {"/", "/mnt/old"}},
        {"empty", "", {}},
        {"no root, unsorted",
         "2 1 8:17 / /z rw - ext4 /dev/sdb1 rw\n3 1 8:33 / /a rw - ext4 /dev/sdc1 rw\n",
         {"/a", "/z"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mountPoints(mountinfo::drives(c.text)), c.drives) << c.name;
}

// Index 1 of the stacked list is /mnt/old, and its source is /dev/sdd1 from the later mount on
// top, not the hidden /dev/sdc1. In the network list, index 5 is /mnt/win share with the space in
// its source decoded, and index 2 is /mnt/c, whose \134 decodes to a backslash.
TEST(MountInfo, KeepsTheMountOfTheVisibleVolume) {
    const auto stacked = mountinfo::drives(kStacked);
    ASSERT_EQ(stacked.size(), 2u);
    EXPECT_EQ(stacked[1].source, "/dev/sdd1");

    const auto network = mountinfo::drives(kNetwork);
    ASSERT_EQ(network.size(), 6u);
    EXPECT_EQ(network[5].source, "//server/Public Docs");
    EXPECT_EQ(network[2].source, "C:\\");
}

TEST(MountInfo, NaturalOrder) {
    // Each pair in order: the first sorts before the second, never the other way round.
    const struct {
        // A path that is a prefix of another sorts first. The first differing number decides, so
        // /disk2/part10 comes before /disk10/part2 and /mnt/m9x before /mnt/m10a. Digit runs of 20
        // and 21 digits still compare by value. Outside digit runs bytes compare as unsigned
        // values, which puts the UTF-8 bytes after ASCII.
        const char* first;
        const char* second;
    } cases[] = {
        {"/", "/ "},
        {"/", "/0"},
        {"/mnt/m1", "/mnt/m2"},
        {"/mnt/m2", "/mnt/m10"},
        {"/mnt/m10", "/mnt/m11"},
        {"/mnt/m9x", "/mnt/m10a"},
        {"/disk2/part10", "/disk10/part2"},
        {"/mnt/m1", "/mnt/m01"}, // same number, fewer leading zeros first
        {"/mnt/m01", "/mnt/m2"}, // yet the number decides before the zeros
        {"/v99999999999999999999", "/v100000000000000000000"}, // beyond any integer type
        {"/a", "/a1"},
        {"/a1", "/a1b"},
        {"/A", "/a"},                            // byte by byte: upper case first
        {"/mnt/data", "/mnt/\xc3\xa9t\xc3\xa9"}, // UTF-8 bytes after ASCII
        {"/m-1", "/m1"},                         // "-" sorts before digits
        {"/m9", "/m:"},                          // ":" after them
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(mountinfo::naturalLess(c.first, c.second)) << c.first << " < " << c.second;
        // Checking both directions shows each pair is ordered one way only.
        EXPECT_FALSE(mountinfo::naturalLess(c.second, c.first)) << c.second << " < " << c.first;
    }
    // Equal paths, the empty one included, are never less than each other.
    for (const char* same : {"/", "/mnt/m10", "/a01b", ""})
        EXPECT_FALSE(mountinfo::naturalLess(same, same)) << same;
}

TEST(MountInfo, DrivesComeInNaturalOrder) {
    std::string text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    // For n = 11 this adds "21 1 8:27 / /mnt/m11 rw - ext4 /dev/sdb11 rw": id n+10 and minor n+16,
    // so no two mounts share a device and none is dropped as a repeat.
    for (int n : {11, 2, 10, 1, 13, 3, 12})
        text += std::to_string(n + 10) + " 1 8:" + std::to_string(n + 16) + " / /mnt/m" +
                std::to_string(n) + " rw - ext4 /dev/sdb" + std::to_string(n) + " rw\n";
    // Plain byte order would give m1, m10, m11, m12, m13, m2, m3; natural order puts m2 and m3
    // before m10.
    EXPECT_EQ(mountPoints(mountinfo::drives(text)),
              (std::vector<std::string>{"/", "/mnt/m1", "/mnt/m2", "/mnt/m3", "/mnt/m10",
                                        "/mnt/m11", "/mnt/m12", "/mnt/m13"}));
}

TEST(MountInfo, EveryMountHasItsVerdict) {
    using V = platform::MountVerdict;
    // Drive marks what drives lists, and every other verdict names a reason for leaving a mount
    // out. In the stacked table the tmpfs over /media/usb is the visible mount but a pseudo file
    // system, so that point gives no drive at all. In the last case /mnt/a and /mnt/b have the
    // same length and /mnt/a is the one kept. fuse.unknown is pseudo, while fuse.sshfs in the
    // network table is a Drive.
    const struct {
        const char* name;
        const char* text;
        std::vector<std::pair<std::string, V>> verdicts; // in the order judge gives them
    } cases[] = {
        {"snaps and binds",
         kSnapsAndBinds,
         {{"/", V::Drive},
          {"/backup", V::Drive},
          {"/export/share", V::SubfolderBind},
          {"/home/user/Music", V::SubfolderBind},
          {"/media/user/BACKUP", V::RepeatedDevice},
          {"/mnt/storage", V::Drive},
          {"/mnt/storage-again", V::RepeatedDevice},
          {"/opt/disk-image", V::Drive},
          {"/snap/core22/1122", V::SnapImage},
          {"/snap/firefox/3836", V::SnapImage},
          {"/snap/snapd/21184", V::SnapImage},
          {"/srv", V::SubfolderBind}}},
        // Both mounts at one place stay, in the table's order: the first is hidden.
        {"stacked",
         kStacked,
         {{"/", V::Drive},
          {"/media/usb", V::HiddenUnderLaterMount},
          {"/media/usb", V::PseudoFileSystem},
          {"/mnt/old", V::HiddenUnderLaterMount},
          {"/mnt/old", V::Drive}}},
        {"network",
         kNetwork,
         {{"/", V::Drive},
          {"/home/user/remote", V::Drive},
          {"/mnt/c", V::Drive},
          {"/mnt/nas", V::Drive},
          {"/mnt/nas-again", V::RepeatedDevice},
          {"/mnt/projects", V::Drive},
          {"/mnt/win share", V::Drive},
          {"/net", V::PseudoFileSystem},
          {"/var/lib/nfs/rpc_pipefs", V::PseudoFileSystem}}},
        // The mount that came first in the table loses to the shorter path that came later.
        {"repeat before the original",
         "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
         "2 1 8:17 / /mnt/long-name rw - ext4 /dev/sdb1 rw\n"
         "3 1 8:17 / /mnt/b rw - ext4 /dev/sdb1 rw\n"
         "4 1 8:17 / /mnt/a rw - ext4 /dev/sdb1 rw\n"
         "5 1 0:40 / /mnt/fuse rw - fuse.unknown somewhere rw\n",
         {{"/", V::Drive},
          {"/mnt/a", V::Drive},
          {"/mnt/b", V::RepeatedDevice},
          {"/mnt/fuse", V::PseudoFileSystem},
          {"/mnt/long-name", V::RepeatedDevice}}},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, V>> verdicts;
        for (const auto& j : mountinfo::judge(c.text))
            verdicts.emplace_back(j.mount.mountPoint, j.verdict);
        EXPECT_EQ(verdicts, c.verdicts) << c.name;
    }

    // Every mount of a real desktop's table is judged, and exactly the drives are shown.
    const auto desktop = mountinfo::judge(kDesktop);
    // judge drops no mount: for kDesktop both calls give 29, one per line.
    EXPECT_EQ(desktop.size(), mountinfo::parse(kDesktop).size());
    std::vector<std::string> shown;
    for (const auto& j : desktop)
        if (j.verdict == V::Drive)
            shown.push_back(j.mount.mountPoint);
    // Filtering for Drive gives the same points in the same order as drives, so the two cannot
    // disagree on this table.
    EXPECT_EQ(shown, mountPoints(mountinfo::drives(kDesktop)));
}

} // namespace
