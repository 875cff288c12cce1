// Fetching one jigsaw from the site: the archive downloaded into the temporary folder, checked
// for an error page, unpacked into the jigsaws folder and deleted. The download window and the
// command-line fetcher share it.
#pragma once

#include <string>
#include <vector>

#include "jigsaws/http_client.h"

namespace orvik {

struct FetchRequest {
  std::string MakerSite;   // ends in "/"
  std::string Name;        // as the list names it
  std::string TempDir;     // ends in "/"
  std::string JigsawsDir;  // ends in "/"
};

struct FetchResult {
  enum class Kind {
    kUnpacked,      // the archive's files are in the jigsaws folder
    kStopped,       // Stop or closing cut the transfer
    kNoConnection,  // the client's events said why (connection failed, site not found)
    kErrorPage,     // the site answered with an error page: a multi-item download ends
    kSilentPage,    // an error page without a title: neither unpacked nor reported
    kUnpackFailed,  // PlainMessage says why
    kFileFailed,    // the archive or the header could not be written: PlainMessage says which
    kTooLarge,      // the body was (or was declared) larger than the client takes
  };
  Kind What = Kind::kStopped;
  TMyHttp::Outcome Transfer = TMyHttp::Outcome::kAborted;
  std::string Url;
  std::string Title;  // of an error page
  bool NotFound = false;
  std::string PlainMessage;
  std::vector<std::string> Accepted;
};

// The client's body file is set here; its other settings and events are the caller's. The
// archive is unpacked on a thread of its own while this one runs the client's WhileWaiting, so
// a window stays alive; Abort or Disconnect during the unpacking stops it with nothing moved in.
FetchResult FetchJigsaw(TMyHttp& client, const FetchRequest& request);

// The message the user reads about a failed fetch, from section "Download" of the language
// (the RAR and file messages are plain); empty for a fetch that needs no message.
std::string FetchMessage(const FetchResult& result);

}  // namespace orvik
