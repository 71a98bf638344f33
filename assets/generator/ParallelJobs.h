#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Output.h"

namespace gen {

// One independent part of the content: it writes its own files under the content root.
struct Job {
    std::string name;
    std::function<void(Output& out)> write;
};

// Runs every job in a process of its own, at most `parallel` at a time, each with its own
// Output on `root`. The jobs share no state (the drawing code keeps caches of its own), so a
// process per job is as deterministic as one run after another. Returns false when any job
// failed (its own message is on stderr); adds the pictures the jobs wrote to `pictures`.
bool runInProcesses(const std::vector<Job>& jobs, const std::string& root, unsigned parallel,
                    std::size_t& pictures);

}  // namespace gen
