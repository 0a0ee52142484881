#pragma once

#include "model/tree/CalculationSession.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace jss {

class TDXGCItem;
class TFBItem;
class TQDItem;
class TDEItem;

// Every bill of the division with its quota items and their lines, in document order: the
// division's part of a calculation pass over a project that has an evaluator.
//
// A pass is bound by fetching scattered elements from memory rather than by the arithmetic,
// so the division's items are first listed in the order they are calculated; while one item
// evaluates, the attributes and texts of the next ones are fetched ahead.
void calculateDivision(TFBItem *division, TDXGCItem *project);

// The plans of a project's divisions, made on a thread of its own while the calculation
// walks the divisions before them: a walk whose plans must be made again (the first after
// opening, or after a change) then spends its time evaluating. The thread only reads, and
// only the divisions the walk has not reached; the walk changes only the items it
// calculates, and takes the divisions in the order they were listed, so the two never meet
// on an element. Anything else the walk asks for stops the thread first.
class PlansAhead
{
public:
    // Child lists found missing, which a plan made in the calculation would have made.
    struct MissingLists
    {
        bool bills = false;
        std::vector<TQDItem *> quotas;
        std::vector<TDEItem *> lines;
    };

    // Starts on the project's divisions when it is large enough to gain from it; nil
    // otherwise. Nothing may add, remove or move items until it is destroyed.
    static std::unique_ptr<PlansAhead> start(TDXGCItem *project);
    ~PlansAhead();
    PlansAhead(const PlansAhead &) = delete;
    PlansAhead &operator=(const PlansAhead &) = delete;

    // Moves the plan made for `division` into `into`, waiting for it, when the division is the
    // next one listed; false otherwise, and then no more plans are made ahead.
    bool take(TFBItem *division, CalculationState::DivisionPlan &into);

private:
    explicit PlansAhead(std::vector<TFBItem *> divisions);
    void run() noexcept;
    void stop();

    struct Prepared
    {
        TFBItem *division;
        CalculationState::DivisionPlan plan;
        MissingLists missing;
    };
    std::vector<Prepared> m_prepared;
    size_t m_next = 0; // the next division the walk takes
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_made = 0; // plans made so far, guarded by m_mutex
    bool m_finished = false; // the thread has ended, guarded by m_mutex
    std::atomic<bool> m_stopping { false };
    std::thread m_thread;
};

} // namespace jss
