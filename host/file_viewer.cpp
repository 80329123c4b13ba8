/*
 * Answers the application's requests to show a file by checking that the path exists, logging the
 * folder and the selected item, and adding the path to one process-wide list that
 * shownInFileViewer reads.
 */
#include "host/file_viewer.h"

#include <filesystem>
#include <system_error>

#include "platform/appkit/application.h"
#include "platform/baseutil/printable_text.h"
#include "platform/commonkit/logging.h"

namespace host {
namespace {

std::vector<std::string>& shown() {
  static std::vector<std::string> paths;
  return paths;
}

bool show(const std::string& path) {
  std::filesystem::path item(path);
  if (!item.has_filename()) item = item.parent_path();  // "/a/b/" is the folder b
  // With an error code the check does not throw: a path that cannot be examined counts as missing
  // and is refused.
  std::error_code error;
  if (!std::filesystem::exists(item, error)) {
    LOG_WARNING_LINE << "[ViroDizazare] the file viewer finds nothing at " << platform::printableText(path)
                     << ", shows nothing";
    return false;
  }
  LOG_INFO_LINE << "[ViroDizazare] the file viewer shows " << platform::printableText(item.parent_path().string())
                << " with " << platform::printableText(item.filename().string()) << " selected";
  // The path is kept as it was asked for, trailing slash included.
  shown().push_back(path);
  return true;
}

}  // namespace

void standInForFileViewer() { appkit::Application::shared().setFileViewerHandler(show); }

void stopStandingInForFileViewer() { appkit::Application::shared().setFileViewerHandler(nullptr); }

const std::vector<std::string>& shownInFileViewer() { return shown(); }

}  // namespace host
