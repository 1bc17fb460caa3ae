// The update program's check run: for each product, ask the server which
// files it has in which version, download those that are missing or older
// here, and stage them in "temp\" for the install run ("temp\_finish_" marks
// a complete set; the main program hears of it by message 2024).
//
// The server is not trusted. A product's files are staged only when the
// product's manifest on the server is signed by the publisher's key, has not
// expired, is not older than the installed version, and lists every file to
// download with the size and SHA-256 the download then has; every name stays
// inside the program folder. Otherwise nothing of the product is staged, no
// marker is written, and "update.log" says why in one line. Network failures
// (no connection, a time-out, a status other than 200) fail the attempt,
// which is made three times with pauses between.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "update/update_phone.h"

namespace orvane {

struct UpdateRunOptions {
  std::u16string serverRoot;       // ends in "/"
  std::vector<uint8_t> publicKey;  // the publisher's Ed25519 key
  int32_t networkTimeoutMs = 20'000;
  int attempts = 3;
  int32_t retryPauseMs = 3'000;
  // Waits between attempts; sleeps when empty.
  std::function<void(int32_t ms)> pause;
};

enum class ProductResult {
  Staged,    // new files wait in "temp\", the marker is written
  UpToDate,  // nothing is newer on the server
  Refused,   // the server sent what may not be installed (update.log says why)
  Failed,    // every attempt failed on the network
  Stopped,   // the run ended before this product (no second internet handle)
};

struct ProductOutcome {
  std::u16string product;
  ProductResult result = ProductResult::Failed;
  std::vector<std::u16string> staged;  // names, when staged
  std::string reason;                  // when refused
};

// Runs the check for the products in order; posts kUpdateReadyMessage to the
// first window of targetClass after each staged product.
std::vector<ProductOutcome> RunUpdateCheck(const Platform& platform, UpdatePhone& phone,
                                           const UpdateRunOptions& options,
                                           const std::vector<std::u16string>& products,
                                           std::u16string_view targetClass);

}  // namespace orvane
