#pragma once

// The room's updates: when the meeting engine announces a newer version, JRAutoUpdateHelper has its
// download object fetch the package (and its detached signature) over HTTPS and its install object
// hand it on: to the privileged daemon, which checks the signature and the version and installs it,
// when the daemon link is verified; else to a copy of the updater program. Either way the room
// application quits 0.2 s after the hand-off.
//
//   autoUpdateHelper_ = std::make_unique<JRAutoUpdateHelper>(host);  // the hub at start-up
//   ...                                                               // "Noti_ReleaseNoteForLatestVersion"
//   autoUpdateHelper_->cleanup();                                     // the hub at shut-down
//
// Everything runs on the main thread; only the transfer's bytes move on a worker thread.

#include <cstdint>
#include <memory>
#include <string>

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
};

class JRUpdateInstallHelper {
 public:
  // How long the computer is kept from idle sleep once an installation starts.
  static constexpr int kStayAwakeSeconds = 600;

  explicit JRUpdateInstallHelper(JRAutoUpdateHost& host);
  ~JRUpdateInstallHelper();

  void startInstallation(const std::string& packagePath);
  bool checkIfUpdaterReady();
  bool prepareUpdater();
  bool startInstallAction(const std::string& packagePath);
  void existDovaRoomsApp();
  // "<application support>/Zeduzad Rooms.app/upgrade/bin", or "" without an application-support folder.
  std::string getDovaRoomsUpdaterDirectory();
  void cleanup();

 private:
  void stayAwake();

  JRAutoUpdateHost& host_;
  uint64_t awakeToken_ = 0;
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
