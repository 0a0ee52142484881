#pragma once

// Every benchmark program ends with its goal lines, "goal <name>: <value> (<= <target>)", and
// fails when one of them is missed, so that a run of every program says by its exit status
// whether the goals held.
namespace jss::bench {

// Prints the goal line and remembers a miss; a missed goal's line ends in " missed".
// `decimals` is how many places the value is shown with (ratios two, milliseconds one).
void Goal(const char *name, double value, double target, int decimals = 2);

// What main returns: 0 when every goal printed so far held, 1 otherwise.
int GoalsExitCode();

} // namespace jss::bench
