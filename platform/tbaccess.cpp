#include "platform/tbaccess.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtb-probe.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/endsignals.h"
#include "platform/system.h"
#include "platform/tbfile.h"

namespace {

// The library's compressed forms cp1 .. cp4; one is read at a time.
constexpr int SCHEMES = 5;
// A loss in more plies would come within 32000 of a draw, where the search no longer sees a
// forced result; no table of five men holds one.
constexpr uint32_t LONGEST_MATE = 767;

// The first whole file of each table and scheme, in the order of the directory list, the
// directories that hold them, and whether a damaged file of the scheme lies beside them.
struct Registration {
  std::string file[SCHEMES][TB_TABLE_COUNT + 1];
  int32_t count[SCHEMES] = {};
  std::vector<std::string> directories[SCHEMES];
  bool damaged[SCHEMES] = {};
};

// The library reads every table file it finds in the directories it is given, and a damaged
// one would cost it time and memory at start-up and crash it at the first probe. Where the
// user's directories hold one, the library is given a directory of its own instead, holding
// links to the files that passed the check only. It opens the files as it needs them and may
// keep the names it was given, so both live as long as it runs.
std::vector<std::string> library_directories;
std::string library_directory;  // the links' directory, when there is one
std::vector<std::string> library_links;
const char** library_paths = nullptr;

// Answers found so far, one a slot: value in the top 16 bits, the probe's key below.
uint64_t* answers = nullptr;
uint64_t answer_mask = 0;
constexpr uint64_t ANSWER_KEY_MASK = (uint64_t(1) << 48) - 1;

std::vector<std::string> SplitDirectories(const char* list) {
  std::vector<std::string> parts(1);
  for (const char* c = list; *c; c++) {
    if (*c == ',' || *c == ';')
      parts.emplace_back();
    else
      parts.back() += *c;
  }
  std::vector<std::string> directories;
  for (std::string& part : parts)
    if (!part.empty()) directories.push_back(part);
  return directories;
}

// "kqkr.gtb.cp4": the first side's men, the second side's men and the compression scheme.
// The table id, 0 for any other name.
int32_t TableOfFileName(const char* name, int* scheme) {
  static const char letters[] = "pnbrq";  // in the tree's order
  if (name[0] != 'k') return 0;
  int32_t counts[TB_TREE_LEVELS] = {};
  int side = 0;
  const char* c = name + 1;
  for (; *c && *c != '.'; c++) {
    if (*c == 'k' && side == 0) {
      side = 1;
      continue;
    }
    const char* letter = std::strchr(letters, *c);
    if (!letter) return 0;
    counts[side * 5 + (letter - letters)]++;
  }
  if (side != 1 || std::strncmp(c, ".gtb.cp", 7) != 0 || c[7] < '1' || c[7] > '4' || c[8] != 0) return 0;
  *scheme = c[7] - '0';
  return std::abs(TbTableOf(counts));
}

void ScanDirectory(const std::string& directory, Registration& reg) {
  DIR* dir = opendir(directory.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    int scheme = 0;
    const int32_t table = TableOfFileName(entry->d_name, &scheme);
    if (table == 0) continue;
    // A second copy is checked too: the library would read it from its directory all the same.
    const std::string path = directory + "/" + entry->d_name;
    const TbFileCheck check = CheckTbFile(path.c_str());
    if (check != TbFileCheck::WHOLE) {
      printf("Tablebase file %s is %s and not used\n", path.c_str(),
             check == TbFileCheck::NOT_REGULAR ? "not a regular file" : "damaged");
      reg.damaged[scheme] = true;
      continue;
    }
    if (!reg.file[scheme][table].empty()) continue;  // the copy found first serves
    reg.file[scheme][table] = path;
    reg.count[scheme]++;
    std::vector<std::string>& used = reg.directories[scheme];
    if (used.empty() || used.back() != directory) used.push_back(directory);
  }
  closedir(dir);
}

// The scheme with the most tables; the library's default form, cp4, on a tie.
int BestScheme(const Registration& reg) {
  int best = SCHEMES - 1;
  for (int scheme = SCHEMES - 2; scheme >= 1; scheme--)
    if (reg.count[scheme] > reg.count[best]) best = scheme;
  return best;
}

void RemoveLibraryDirectory() {
  if (library_directory.empty()) return;
  for (const std::string& link : library_links) RemoveFile(link.c_str());
  library_links.clear();
  {
    HoldEndSignals held;
    KeepOnSignal(library_directory.c_str());
    rmdir(library_directory.c_str());
  }
  library_directory.clear();
}

void StopLibrary() {
  if (tb_is_initialized()) tb_done();
  if (library_paths) library_paths = tbpaths_done(library_paths);
  library_directories.clear();
  RemoveLibraryDirectory();
}

// The link in the library's directory to a file that passed the check: the file's own name.
std::string LinkOf(const std::string& file) { return library_directory + file.substr(file.rfind('/')); }

// The file as the library finds it: itself, or through its link.
bool LibraryHas(const std::string& file) {
  return !file.empty() && (library_directory.empty() || access(LinkOf(file).c_str(), R_OK) == 0);
}

constexpr char LINKS_FOLDER_PREFIX[] = "tolvar-tables-";

// The links' directory of this process in `parent`: its name holds the process id, so that a
// later run can tell a directory whose process is gone. Empty, with errno telling why, when it
// cannot be made.
std::string MakeLinksFolder(const std::string& parent) {
  std::string pattern = parent + "/" + LINKS_FOLDER_PREFIX + std::to_string(getpid()) + "-XXXXXX";
  HoldEndSignals held;
  if (!mkdtemp(pattern.data())) return std::string();
  RemoveOnSignal(pattern.c_str());
  return pattern;
}

// A links' directory that a process of ours left behind when it was killed outright: the
// links in it go, then the directory. Nothing but links is removed, and nothing of another user.
void RemoveLeftLinksFolder(int parent, const char* name) {
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat status;
  DIR* dir = fstat(fd, &status) == 0 && status.st_uid == geteuid() ? fdopendir(fd) : nullptr;
  if (!dir) {
    close(fd);
    return;
  }
  while (const dirent* entry = readdir(dir))
    if (fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(status.st_mode))
      unlinkat(fd, entry->d_name, 0);
  closedir(dir);
  unlinkat(parent, name, AT_REMOVEDIR);
}

// The process id in a links' directory name, 0 for any other name.
pid_t ProcessOfLinksFolder(const char* name) {
  const size_t prefix = sizeof(LINKS_FOLDER_PREFIX) - 1;
  if (std::strncmp(name, LINKS_FOLDER_PREFIX, prefix) != 0) return 0;
  char* end = nullptr;
  const long pid = std::strtol(name + prefix, &end, 10);
  if (end == name + prefix || *end != '-' || std::strlen(end + 1) != 6 || pid <= 0 || pid > INT32_MAX) return 0;
  return pid_t(pid);
}

void SweepLeftLinksFolders(const std::string& parent) {
  DIR* dir = opendir(parent.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    const pid_t pid = ProcessOfLinksFolder(entry->d_name);
    if (pid != 0 && pid != getpid() && kill(pid, 0) != 0 && errno == ESRCH)
      RemoveLeftLinksFolder(dirfd(dir), entry->d_name);
  }
  closedir(dir);
}

std::string TemporaryFolder() {
  const char* temporary = std::getenv("TMPDIR");
  return temporary && *temporary ? temporary : "/tmp";
}

// The links are made to absolute paths, so that they hold wherever the directory is. A
// temporary folder that cannot take it is named, and the working directory serves instead.
bool MakeLibraryDirectory(const Registration& reg, int scheme) {
  static bool removed_at_exit = false;
  if (!removed_at_exit) std::atexit(RemoveLibraryDirectory);
  removed_at_exit = true;
  const std::string temporary = TemporaryFolder();
  library_directory = MakeLinksFolder(temporary);
  if (library_directory.empty()) {
    printf("Cannot make the folder for the tablebase links in %s (%s): it is made in the working directory\n",
           temporary.c_str(), std::strerror(errno));
    library_directory = MakeLinksFolder(".");
    if (library_directory.empty()) {
      printf("Cannot make the folder for the tablebase links in the working directory (%s): the whole tables of "
             "that compression are not used either\n",
             std::strerror(errno));
      return false;
    }
  }
  bool linked = false;
  for (int32_t table = 1; table <= TB_TABLE_COUNT; table++) {
    const std::string& file = reg.file[scheme][table];
    if (file.empty()) continue;
    char* target = realpath(file.c_str(), nullptr);
    if (!target) continue;
    const std::string link = LinkOf(file);
    {
      HoldEndSignals held;
      if (symlink(target, link.c_str()) == 0) {
        linked = true;
        library_links.push_back(link);
        RemoveOnSignal(link.c_str());
      }
    }
    std::free(target);
  }
  return linked;
}

bool StartLibrary(const Registration& reg, int scheme) {
  StopLibrary();
  if (!reg.damaged[scheme]) library_directories = reg.directories[scheme];
  else if (MakeLibraryDirectory(reg, scheme)) library_directories = {library_directory};
  else return false;
  library_paths = tbpaths_init();
  for (const std::string& directory : library_directories)
    if (library_paths) library_paths = tbpaths_add(library_paths, directory.c_str());
  if (!library_paths) return false;
  tb_init(0, scheme, library_paths);
  return tb_is_initialized() && tb_availability() != 0;
}

void ForgetAnswers() {
  if (answers) std::memset(answers, 0, size_t(answer_mask + 1) * sizeof(uint64_t));
}

uint64_t AnswerKey(int32_t table, int32_t side, uint32_t index) {
  return uint64_t(index) | uint64_t(side) << 32 | uint64_t(table) << 33 | uint64_t(1) << 47;
}

uint64_t& AnswerSlot(uint64_t key) { return answers[(key * 0x9E3779B97F4A7C15ull) >> 32 & answer_mask]; }

int32_t ProbeLibrary(const TbMen& men, int32_t side) {
  unsigned squares[2][5];
  unsigned char codes[2][5];
  for (int s = 0; s < 2; s++) {
    for (int32_t i = 0; i < men.count[s]; i++) {
      squares[s][i] = men.square[s][i];
      codes[s][i] = static_cast<unsigned char>(men.code[s][i]);
    }
    squares[s][men.count[s]] = tb_NOSQUARE;
    codes[s][men.count[s]] = tb_NOPIECE;
  }
  const unsigned ep = men.ep_square == uint32_t(TB_NO_SQUARE) ? unsigned(tb_NOSQUARE) : men.ep_square;
  unsigned info = tb_UNKNOWN, plies = 0;
  if (!tb_probe_hard(unsigned(side), ep, tb_NOCASTLE, squares[0], squares[1], codes[0], codes[1], &info, &plies))
    return TB_NOT_AVAILABLE;
  if (info == tb_DRAW) return 0;
  if (info != tb_WMATE && info != tb_BMATE) return TB_NOT_AVAILABLE;
  const bool wins = (info == tb_WMATE) == (side == tb_WHITE_TO_MOVE);
  if (plies > LONGEST_MATE || (wins && plies == 0)) return TB_NOT_AVAILABLE;
  const int32_t value = TB_NOT_AVAILABLE - int32_t(plies);
  return wins ? value : -value;
}

}  // namespace

int32_t TbInitialize(const char* directories) {
  BuildTbCatalogue();
  for (auto& sides : tb_descriptors) sides[0].registered = sides[1].registered = false;
  ForgetAnswers();
  SweepLeftLinksFolders(TemporaryFolder());
  SweepLeftLinksFolders(".");
  Registration reg;
  for (const std::string& directory : SplitDirectories(directories)) ScanDirectory(directory, reg);
  const int scheme = BestScheme(reg);
  if (reg.count[scheme] == 0 || !StartLibrary(reg, scheme)) {
    StopLibrary();
    return 0;
  }
  int32_t men = 0;
  for (int32_t table = 1; table <= TB_TABLE_COUNT; table++) {
    if (!LibraryHas(reg.file[scheme][table])) continue;
    tb_descriptors[table][0].registered = tb_descriptors[table][1].registered = true;
    const int32_t table_men = 2 + tb_tables[table].count[0] + tb_tables[table].count[1];
    if (table_men > men) men = table_men;
  }
  return men;
}

void TbSetCacheSize(void* buffer, size_t size) {
  answers = nullptr;
  answer_mask = 0;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(buffer) + 7) & ~uintptr_t(7);
  const uintptr_t end = reinterpret_cast<uintptr_t>(buffer) + size;
  if (!buffer || end < start + sizeof(uint64_t)) {
    if (tbcache_is_on()) tbcache_done();
    return;
  }
  uint64_t entries = 1;
  while (entries * 2 <= (end - start) / sizeof(uint64_t)) entries *= 2;
  answers = reinterpret_cast<uint64_t*>(start);
  answer_mask = entries - 1;
  ForgetAnswers();
  // only distances to mate are probed: the library keeps no win-draw-loss share
  if (tbcache_is_on())
    tbcache_restart(size, 0);
  else
    tbcache_init(size, 0);
}

int32_t TbProbeValue(int32_t table, int32_t side, uint32_t index) {
  if (table < 1 || table > TB_TABLE_COUNT || (side != 0 && side != 1)) return TB_NOT_AVAILABLE;
  if (!tb_descriptors[table][side].registered || !answers || !tbcache_is_on()) return TB_NOT_AVAILABLE;
  const uint64_t key = AnswerKey(table, side, index);
  uint64_t& slot = AnswerSlot(key);
  if ((slot & ANSWER_KEY_MASK) == key) return int16_t(uint16_t(slot >> 48));
  TbMen men;
  if (!TbUnpackIndex(table, side, index, &men)) return TB_NOT_AVAILABLE;
  const int32_t value = ProbeLibrary(men, side);
  if (value != TB_NOT_AVAILABLE) slot = key | uint64_t(uint16_t(int16_t(value))) << 48;
  return value;
}
