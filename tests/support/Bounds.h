// How long a test waits for a sign before it gives up. A bound, never a
// pause: every wait ends as soon as its sign comes. The sanitizers' build
// runs the page engine and the program several times slower, and every bound
// follows it by the one factor the build sets.
#pragma once

#ifndef QUORVANE_TEST_SLOWDOWN
#error "the build sets QUORVANE_TEST_SLOWDOWN for the tests"
#endif

inline constexpr int kSlowdown = QUORVANE_TEST_SLOWDOWN;

constexpr int Bound(int ms) { return ms * kSlowdown; }
