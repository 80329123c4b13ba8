// Transcode: the stand-in for the outside recording transcoder. The room module starts it from the
// folder it is installed in (room/shell/transcode_launcher.h) with its command line: whether the room
// can reach the web service, whether to play, whether to convert, the recording's file identifier,
// whether recordings may be shared, then the recording files. It checks that command line, logs what
// it was asked into Transcode.log beside the room's log ($ROOM_LOG_DIR), "converts" by checking that
// each file is there, and ends: status 0 when it took the request, 2 when the command line is wrong.
// It never reads or writes the recordings themselves.

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/file_name.h"
#include "platform/commonkit/logging.h"

namespace {

constexpr const char* kProgramName = "Transcode";
// The flags and the identifier before the files.
constexpr int kFixedArguments = 5;
// At most this many files in one request (the service hands over at most 100 pieces of a recording).
constexpr size_t kMaxFiles = 100;

void printUsage(FILE* out) {
  std::fprintf(out,
               "Usage: %s WEB PLAY CONVERT FILE_ID SHARE FILE...\n"
               "The room's recording transcoder (a stand-in), started by the room module.\n"
               "\n"
               "  WEB       1 when the room can reach the web service, else 0\n"
               "  PLAY      1 to play the recording, else 0\n"
               "  CONVERT   1 to convert it, else 0 (the opposite of PLAY)\n"
               "  FILE_ID   the recording's identifier, a decimal number (0 for one file)\n"
               "  SHARE     1 when recordings may be shared, else 0\n"
               "  FILE...   the recording's files, at most %zu\n"
               "  --help    show this text and exit\n"
               "\n"
               "Logs go to %s.log in $ROOM_LOG_DIR (the room's log folder).\n",
               kProgramName, kMaxFiles, Kit::CFileName::TranscodeLogSet().prefix.c_str());
}

bool isFlag(std::string_view text) { return text == "0" || text == "1"; }

bool isNumber(std::string_view text) {
  return !text.empty() && text.size() <= 20 && text.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    printUsage(stdout);
    return 0;
  }
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const bool wellFormed = args.size() > kFixedArguments && args.size() - kFixedArguments <= kMaxFiles &&
                          isFlag(args[0]) && isFlag(args[1]) && isFlag(args[2]) && args[1] != args[2] &&
                          isNumber(args[3]) && isFlag(args[4]);
  if (!wellFormed) {
    std::fprintf(stderr, "%s: the command line does not read as a request (see --help)\n", kProgramName);
    return 2;
  }
  logging::InitProcessLog(Kit::CFileName::GetLogParentPath(), Kit::CFileName::TranscodeLogSet(), false);
  LOG_INFO_LINE << "[" << kProgramName << "] asked to " << (args[1] == "1" ? "play" : "convert") << " recording "
                << args[3] << " of " << (args.size() - kFixedArguments) << " files, web service = " << args[0]
                << ", share = " << args[4];
  for (size_t i = kFixedArguments; i < args.size(); ++i) {
    std::error_code ec;
    const bool there = std::filesystem::is_regular_file(std::string(args[i]), ec);
    LOG_INFO_LINE << "[" << kProgramName << "] file " << platform::printableText(args[i], 4096)
                  << (there ? "" : " (not found)");
  }
  logging::CloseProcessLog();
  return 0;
}
