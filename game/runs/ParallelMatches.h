#pragma once

#include <atomic>
#include <ostream>

#include "app/LaunchOptions.h"

namespace vantorel {

// --autoplay --jobs J: the matches split over J worker processes of this program, each playing
// its share headless and single-threaded with the seeds a serial run would give them
// (seed + match index); worker j of J plays matches j, j + J, ... The match lines come back as
// they finish, then the aggregate frames per second. Each worker has its own temporary profile
// (unless --profile), so the items a match starts with come from that worker's earlier
// matches: a run with the same --jobs gives the same lines, a serial run may differ from the
// second match on. Returns 0, 1 when a worker failed, 130 when stopped.
int runParallelMatches(const LaunchOptions& options, std::ostream& out, std::ostream& err,
                       const std::atomic<bool>* stop);

}  // namespace vantorel
