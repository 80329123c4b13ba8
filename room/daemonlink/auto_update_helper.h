#pragma once

// The room's updates: when the meeting engine announces a newer version, JRAutoUpdateHelper has its
// download object fetch the package (and its detached signature) over HTTPS and its install object
// hand it on: to the privileged daemon, which checks the signature, the name and the version and
// installs it, when the daemon link is verified; else to a copy of the updater program, which makes
// the same checks ("--check") before it is started to install. The room application quits 0.2 s after
// the daemon or the updater has taken the package, with the computer kept awake by a hold that
// outlives it; a refused package leaves the room running.
//
//   autoUpdateHelper_ = std::make_unique<JRAutoUpdateHelper>(host);  // the hub at start-up
//   ...                                                               // "Noti_ReleaseNoteForLatestVersion"
//   autoUpdateHelper_->cleanup();                                     // the hub at shut-down
//
// Everything runs on the main thread; only the transfer's bytes move on a worker thread.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/dictionary.h"
#include "room/daemonlink/auto_update_host.h"
#include "room/daemonlink/update_transfer.h"

// Told when a package has arrived whole (or not).
class JRAutoUpdateDownloadSinkProtocol {
 public:
  virtual ~JRAutoUpdateDownloadSinkProtocol() = default;
  virtual void onPackageDownloadFinished(bool success, const std::string& package) = 0;
};

class JRUpdateDownloadHelper {
 public:
  JRUpdateDownloadHelper(JRAutoUpdateDownloadSinkProtocol* sink, JRAutoUpdateHost& host);
  ~JRUpdateDownloadHelper();

  // Starts over with the address (a running download is stopped first); "" does nothing.
  void startDownload(const std::string& urlString);
  void stopDownload();
  void cleanup();

  const std::string& packageURLPath() const { return packageURLPath_; }
  const std::string& savePath() const { return savePath_; }
  double fileSize() const { return fileSize_; }
  double downloadSize() const { return downloadSize_; }
  bool downloading() const { return download_ != nullptr; }
  // The private folder the package is written into, made on the first download; "" before.
  const std::string& stagingFolder() const { return stagingFolder_; }

  // A byte count as a short text: "1.00 MB", "1023 KB", "1 KB", "0 KB".
  static std::string formattedSizeString(uint32_t bytes);

 private:
  void onTransferReport(const room::UpdateTransferReport& report);
  void startUpgradingAfterDownloadingFinished();
  bool makeStagingFolder();

  JRAutoUpdateDownloadSinkProtocol* downloadSink_;
  JRAutoUpdateHost& host_;
  std::unique_ptr<room::UpdateTransfer> download_;
  std::string packageURLPath_;
  std::string savePath_;
  std::string stagingFolder_;
  double fileSize_ = 0;
  double downloadSize_ = 0;
  // Whether this download's proxy challenge has been logged.
  bool proxyChallengeLogged_ = false;
};

class JRUpdateInstallHelper {
 public:
  // How long the computer is kept from idle sleep once an installation starts.
  static constexpr int kStayAwakeSeconds = 600;
  // How long after the package was taken the room quits.
  static constexpr std::chrono::milliseconds kQuitDelay{200};
  // How long a hand-off may stay unanswered (the daemon's link went, the updater hangs) before the
  // room stops waiting and takes the next announcement again.
  static constexpr std::chrono::minutes kAnswerTimeLimit{10};

  explicit JRUpdateInstallHelper(JRAutoUpdateHost& host);
  ~JRUpdateInstallHelper();

  void startInstallation(const std::string& packagePath);
  bool checkIfUpdaterReady();
  bool prepareUpdater();
  // Hands the package on: to the daemon, or to the updater copy's checks. True when it went; the
  // answer comes later (onDaemonUpdateAnswer, onUpdaterCheckEnded).
  bool startInstallAction(const std::string& packagePath);
  // The daemon's answer to the hand-off: 0 took the package, anything else refused it.
  void onDaemonUpdateAnswer(int64_t result);
  // How the updater copy's "--check" ended: 0 when it would install the package.
  void onUpdaterCheckEnded(const std::string& updater, const std::string& packagePath, int status);
  void existDovaRoomsApp();
  // "<application support>/Zeduzad Rooms.app/upgrade/bin", or "" without an application-support folder.
  std::string getDovaRoomsUpdaterDirectory();
  void cleanup();

  // The command that holds the computer awake for kStayAwakeSeconds, as the tool table names it.
  static std::vector<std::string> stayAwakeCommand();

 private:
  enum class Waiting { kNothing, kDaemon, kUpdaterCheck };
  // The package was taken: keep the computer awake and quit soon.
  void onPackageTaken();
  void stayAwake();
  void awaitAnswer(Waiting what);

  JRAutoUpdateHost& host_;
  Waiting waiting_ = Waiting::kNothing;
  std::optional<pid_t> awakeHolder_;
  // Tells the updater check's end, which may come after this object is gone, that it is gone.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class JRAutoUpdateHelper final : public JRAutoUpdateDownloadSinkProtocol {
 public:
  explicit JRAutoUpdateHelper(JRAutoUpdateHost& host);
  ~JRAutoUpdateHelper() override;


  void onNotificationNewVersionAvailable(const platform::Dictionary& userInfo);
  // Whether the announced version is newer than the running one: dotted numbers compared part by
  // part ("5.18.0" > "5.17.0.4210"); a part that is not a number is compared as text.
  static bool isNewerVersion(const std::string& announced, const std::string& running);
  void onPackageDownloadFinished(bool success, const std::string& package) override;
  void cleanup();

  JRUpdateDownloadHelper* downloadHelper() const { return downloadHelper_.get(); }
  JRUpdateInstallHelper* installationHelper() const { return installationHelper_.get(); }

 private:
  void initNotifications();

  JRAutoUpdateHost& host_;
  std::unique_ptr<JRUpdateDownloadHelper> downloadHelper_;
  std::unique_ptr<JRUpdateInstallHelper> installationHelper_;
};
