#pragma once
// The once-a-minute line in which a worker of the alarm linkage says how many
// items wait in its queue, under the log name "Log_pool".

#include <cstdint>
#include <string>

namespace Service::Alarm {

class CCountLine {
public:
    static constexpr uint32_t kIntervalMs = 60000;

    // owner: the class name; member: the queue's member name in PublicInfo.
    CCountLine(std::string owner, std::string member);

    // The owning thread. Writes the line when more than a minute has passed
    // since the last one (or since construction); count is read only then.
    template <class CountFn>
    void Maybe(CountFn count) {
        if (Due()) Write(count());
    }

    // Milliseconds until the next line is due (at least 1): how long an
    // idle worker may rest.
    int UntilDue() const;

    // The text of the line for a count.
    std::string Text(int count) const;

private:
    bool Due();
    void Write(int count);

    std::string owner_;
    std::string member_;
    uint32_t last_;
};

}  // namespace Service::Alarm
