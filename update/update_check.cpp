/*
 * Runs one update check over a list of products. RunUpdateCheck builds a CheckRun whose Run
 * derives deviceId_ once through ScrambleDeviceId, deletes the finish marker, rolls back any
 * interrupted install, empties the staging folder and opens update.log. CheckProduct then retries
 * TryProduct on network failures. TryProduct queries the server, verifies the signed manifest and
 * downloads each newer file into the incoming folder. Stage moves those files into the staging
 * folder and keeps the manifest, the signature, the name list and the marker. The staged_ field
 * carries the staged names from Stage back to CheckProduct, and an EndRun result marks every later
 * product Stopped.
 */
#include "update/update_check.h"

#include <chrono>
#include <thread>

#include "base/log.h"
#include "base/text.h"
#include "update/device_identifier.h"
#include "update/imei_reader.h"
#include "update/update_files.h"
#include "update/update_install.h"
#include "update/update_manifest.h"
#include "update/update_names.h"
#include "update/update_protocol.h"
#include "update/update_settings.h"

namespace orvane {
namespace {

constexpr char16_t kAgent[] = u"Freshgate";
// DownloadFailed pauses for this long after each failed download, and CheckProduct adds
// retryPauseMs before the next attempt, so with the defaults there are 6000 ms between attempts.
constexpr int32_t kDownloadFailurePauseMs = 3'000;

// How one attempt at a product ended.
enum class Attempt { Staged, UpToDate, Refused, NetworkFailure, EndRun };

// Holds references to the platform, phone and options, so these must outlive the run;
// RunUpdateCheck uses it only as a temporary.
class CheckRun {
 public:
  CheckRun(const Platform& platform, UpdatePhone& phone, const UpdateRunOptions& options)
      : platform_(platform),
        files_(*platform.files),
        phone_(phone),
        options_(options),
        folder_(ProgramFolderOf(*platform.shell)) {}

  std::vector<ProductOutcome> Run(const std::vector<std::u16string>& products,
                                  std::u16string_view targetClass) {
    // Computed once per run and sent in every product's query; an empty IMEI is passed through as
    // it is.
    deviceId_ = ScrambleDeviceId(ReadImei(platform_.telephony), platform_.clock->TickCount());
    // The marker is deleted before the staging folder changes, so an install run finds no marker
    // until Stage writes a new one for a complete set.
    files_.DeleteFile(folder_ + kFinishMarker);
    // Whatever an earlier run left in the staging folder is not trusted any more.
    RecoverInterruptedInstall(files_, folder_);
    CreateDirectories(files_, folder_ + kStagingFolder);
    // Creating the folder first means emptying it works on a first run too; the results of both
    // calls are ignored.
    EmptyFolder(files_, folder_ + kStagingFolder);
    // log_ may stay null when the open fails; Log then writes only the debug log.
    log_ = files_.Open(folder_ + kUpdateLog, OpenMode::Write);

    std::vector<ProductOutcome> outcomes;
    bool ended = false;
    for (const std::u16string& product : products) {
      ProductOutcome outcome;
      outcome.product = product;
      // After an EndRun, later products are not tried at all.
      if (ended) {
        outcome.result = ProductResult::Stopped;
      } else if (!IsProductName(product)) {
        outcome.result = ProductResult::Refused;
        outcome.reason = "not a product name";
        Log("Refused " + ToUtf8(product) + ": " + outcome.reason + "\n");
      } else {
        // CheckProduct returns false only for Attempt::EndRun.
        ended = !CheckProduct(product, targetClass, &outcome);
      }
      outcomes.push_back(std::move(outcome));
    }
    // Closes update.log before the outcomes are returned.
    log_.reset();
    return outcomes;
  }

 private:
  // False when the whole run has to end.
  bool CheckProduct(const std::u16string& product, std::u16string_view targetClass,
                    ProductOutcome* outcome) {
    // With attempts at 0 or less the loop does not run and the product is Failed. With the default
    // of 3, attempts 1 and 2 each start with a pause.
    for (int attempt = 0; attempt < options_.attempts; ++attempt) {
      if (attempt > 0) Pause(options_.retryPauseMs);
      // Cleared so that names from an earlier product or attempt cannot end up in this outcome.
      staged_.clear();
      const Attempt result = TryProduct(product, outcome);
      // Runs after every attempt, whatever its result. After a successful Stage the folder holds
      // nothing more, and after a failure it drops partial downloads.
      EmptyFolder(files_, folder_ + kIncomingFolder);
      files_.RemoveDirectory(folder_ + kIncomingFolder);
      switch (result) {
        case Attempt::Staged:
          outcome->result = ProductResult::Staged;
          outcome->staged = staged_;
          // A missing window is only logged; the product still counts as Staged.
          if (!phone_.PostToClass(targetClass, kUpdateReadyMessage, 0, 0)) {
            LogDebug(kUpdateDebugLog, "no window of class " + ToUtf8(targetClass) + " to tell");
          }
          return true;
        case Attempt::UpToDate:
          outcome->result = ProductResult::UpToDate;
          return true;
        case Attempt::Refused:
          outcome->result = ProductResult::Refused;
          Log("Refused " + ToUtf8(product) + ": " + outcome->reason + "\n");
          return true;
        case Attempt::EndRun:
          outcome->result = ProductResult::Stopped;
          return false;
        // Only a network failure goes on to the next attempt.
        case Attempt::NetworkFailure:
          break;
      }
    }
    // Reached only when every attempt ended in a network failure.
    outcome->result = ProductResult::Failed;
    return true;
  }

  Attempt TryProduct(const std::u16string& product, ProductOutcome* outcome) {
    // No internet object, or a failed open, counts as a network failure and is retried.
    std::unique_ptr<InternetSession> session =
        platform_.internet ? platform_.internet->Open(kAgent) : nullptr;
    if (!session) {
      Log("InternetOpen Open Fail\n");
      return Attempt::NetworkFailure;
    }
    const std::u16string query =
        UpdateQueryUrl(options_.serverRoot, product, deviceId_, platform_.info->PlatformType(),
                       platform_.info->Os());
    const HttpReply replyBody = Get(*session, query, kMaxUpdateReplyBytes);
    if (replyBody.outcome != HttpOutcome::Ok || replyBody.status != 200) {
      LogDebug(kUpdateDebugLog, "query " + ToUtf8(query) + ": " + Describe(replyBody));
      Log("InternetOpenUrl Open Fail\n");
      return Attempt::NetworkFailure;
    }
    // The query session is closed here; downloads use a second session opened at the next open
    // call.
    session.reset();
    const std::optional<UpdateReply> reply = ParseUpdateReply(replyBody.body);
    // A reply that ParseUpdateReply rejects is treated as up to date, and nothing is downloaded.
    if (!reply) return Attempt::UpToDate;

    std::vector<const UpdateReplyFile*> wanted;
    for (const UpdateReplyFile& file : reply->files) {
      std::string why;
      // One unsafe name refuses the whole product before anything is downloaded.
      if (!IsSafeUpdateName(file.name, &why)) {
        outcome->reason = "the server names the file \"" + ToUtf8(file.name) + "\": " + why;
        return Attempt::Refused;
      }
      // FileLastWrite gives nullopt for a missing file or a folder; NeedsDownload compares that
      // with the server's date.
      if (NeedsDownload(FileLastWrite(files_, folder_ + file.name), file.date, *platform_.clock)) {
        wanted.push_back(&file);
      }
    }
    if (wanted.empty()) return Attempt::UpToDate;

    // Failing here ends the whole run, whereas failing the first open is only retried.
    std::unique_ptr<InternetSession> downloads = platform_.internet->Open(kAgent);
    if (!downloads) {
      LogDebug(kUpdateDebugLog, "no second internet handle: the run ends");
      return Attempt::EndRun;
    }
    const std::u16string folderUrl = options_.serverRoot + reply->folder;
    std::vector<uint8_t> manifestBytes, signature;
    // The manifest and its signature come first, each capped in size; the signature is capped at
    // kEd25519SignatureBytes.
    if (!Download(*downloads, folderUrl + kManifestName, kMaxManifestBytes, &manifestBytes) ||
        !Download(*downloads, folderUrl + kManifestSignatureName, kEd25519SignatureBytes,
                  &signature)) {
      return Attempt::NetworkFailure;
    }
    ManifestExpectations expected;
    expected.publicKey = options_.publicKey;
    const std::string productName = ToUtf8(product);
    expected.product = productName;
    expected.nowUtc = platform_.clock->NowUtc();
    // The registry's installed version is passed in so that VerifyManifest can refuse a manifest
    // older than what is installed.
    const std::string installed = InstalledVersion(*platform_.registry, product);
    expected.installedVersion = installed;
    const std::optional<UpdateManifest> manifest =
        VerifyManifest(manifestBytes, signature, expected, &outcome->reason);
    if (!manifest) return Attempt::Refused;

    // Every wanted file must be in the manifest before any file is downloaded, so one unlisted
    // name refuses the product without any download.
    std::vector<std::pair<const ManifestFile*, std::u16string>> listed;
    for (const UpdateReplyFile* file : wanted) {
      const ManifestFile* entry = manifest->Find(file->name);
      if (!entry) {
        outcome->reason = "the manifest does not list " + ToUtf8(file->name);
        return Attempt::Refused;
      }
      listed.emplace_back(entry, file->name);
    }
    for (const auto& [entry, name] : listed) {
      const std::u16string url = DownloadUrl(options_.serverRoot, reply->folder, name);
      // The manifest's size is the body limit, so a larger body comes back TooLarge and is refused
      // instead of retried.
      HttpReply file = Get(*downloads, url, entry->size);
      if (file.outcome == HttpOutcome::TooLarge) {
        outcome->reason =
            ToUtf8(name) + ": larger than the manifest's " + std::to_string(entry->size) + " bytes";
        return Attempt::Refused;
      }
      if (file.outcome != HttpOutcome::Ok || file.status != 200) {
        DownloadFailed(url, file);
        return Attempt::NetworkFailure;
      }
      // Size and hash are checked before anything is written.
      if (!MatchesManifestFile(*entry, file.body, &outcome->reason)) return Attempt::Refused;
      // Passes FolderSync::Later instead of the default FolderSync::Now.
      if (!WriteFileIn(files_, folder_ + kIncomingFolder, name, file.body, FolderSync::Later)) {
        outcome->reason = "cannot write " + ToUtf8(name) + " into the staging folder";
        return Attempt::Refused;
      }
    }
    // A failed Stage refuses the product; it is not retried.
    return Stage(product, manifestBytes, signature, listed, outcome) ? Attempt::Staged
                                                                     : Attempt::Refused;
  }

  // Moves the checked downloads into the staging folder, keeps the manifest
  // for the install run, and writes the marker last.
  bool Stage(const std::u16string& product, const std::vector<uint8_t>& manifestBytes,
             const std::vector<uint8_t>& signature,
             const std::vector<std::pair<const ManifestFile*, std::u16string>>& listed,
             ProductOutcome* outcome) {
    // If a move fails, the files already moved are deleted again. What remains in the incoming
    // folder is removed later by CheckProduct.
    const std::u16string staging = folder_ + kStagingFolder;
    const std::u16string incoming = folder_ + kIncomingFolder;
    std::vector<std::u16string> names;
    for (const auto& [entry, name] : listed) {
      if (!CreateDirectories(files_, FolderOf(staging + name)) ||
          !files_.MoveFile(incoming + name, staging + name, true)) {
        outcome->reason = "cannot stage " + ToUtf8(name);
        for (const std::u16string& done : names) files_.DeleteFile(staging + done);
        return false;
      }
      names.push_back(name);
    }
    const std::u16string manifests = folder_ + kStagedManifestsFolder;
    // The .files list tells the install run which staged files belong to this product.
    const std::string list = NameListText(names);
    const bool kept =
        WriteFileIn(files_, manifests, product + u".manifest", manifestBytes) &&
        WriteFileIn(files_, manifests, product + u".sig", signature) &&
        WriteFileIn(files_, manifests, product + u".files", {list.begin(), list.end()}) &&
        WriteFileAtomically(files_, folder_ + kFinishMarker, "", 0);
    if (!kept) {
      outcome->reason = "cannot keep the manifest for the install";
      for (const std::u16string& done : names) files_.DeleteFile(staging + done);
      return false;
    }
    // CheckProduct copies these names into the outcome.
    staged_ = names;
    return true;
  }

  // Every request uses the run's network timeout.
  HttpReply Get(InternetSession& session, const std::u16string& url, uint64_t maxBytes) {
    HttpGet request;
    request.url = url;
    request.maxBodyBytes = maxBytes;
    request.timeoutMs = options_.networkTimeoutMs;
    return session.Get(request);
  }

  // The body is moved out only on success; on failure it is left untouched.
  bool Download(InternetSession& session, const std::u16string& url, uint64_t maxBytes,
                std::vector<uint8_t>* body) {
    HttpReply reply = Get(session, url, maxBytes);
    if (reply.outcome != HttpOutcome::Ok || reply.status != 200) {
      DownloadFailed(url, reply);
      return false;
    }
    *body = std::move(reply.body);
    return true;
  }

  // Pauses after logging, so a failed download waits here before TryProduct returns
  // NetworkFailure.
  void DownloadFailed(const std::u16string& url, const HttpReply& reply) {
    LogDebug(kUpdateDebugLog, ToUtf8(url) + ": " + Describe(reply));
    Log("URLDownloadToFileEX Fail:" + ToUtf8(url) + "\n");
    Pause(kDownloadFailurePauseMs);
  }

  // Gives the status for a reply that arrived, and otherwise the error text, or "no reply" when
  // that text is empty.
  static std::string Describe(const HttpReply& reply) {
    if (reply.outcome == HttpOutcome::Ok) return "HTTP " + std::to_string(reply.status);
    return reply.error.empty() ? "no reply" : reply.error;
  }

  // The caller can supply options_.pause to replace the real sleep.
  void Pause(int32_t ms) {
    if (options_.pause) {
      options_.pause(ms);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
  }

  // Each caller ends the line with a newline; the debug copy drops that last character.
  void Log(const std::string& line) {
    if (log_) log_->WriteAll(line.data(), line.size());
    LogDebug(kUpdateDebugLog, line.substr(0, line.size() - 1));
  }

  const Platform& platform_;
  FileSystem& files_;
  UpdatePhone& phone_;
  const UpdateRunOptions& options_;
  const std::u16string folder_;
  std::string deviceId_;
  std::unique_ptr<File> log_;
  std::vector<std::u16string> staged_;
};

}  // namespace

std::vector<ProductOutcome> RunUpdateCheck(const Platform& platform, UpdatePhone& phone,
                                           const UpdateRunOptions& options,
                                           const std::vector<std::u16string>& products,
                                           std::u16string_view targetClass) {
  return CheckRun(platform, phone, options).Run(products, targetClass);
}

}  // namespace orvane
