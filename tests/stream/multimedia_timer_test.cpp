/*
 * Tests for CMultimediaTimer's pacing. With m_fEnabled at its default, every model string listed
 * gets -1 from Wait and no timer handle. With it set, Start for a pacing model creates a tick
 * event that Wait returns 0 on, and Stop clears both handles, after which Wait returns 1. Model
 * "K47R" gets -1 even when enabled.
 */
#include "stream/multimedia_timer.h"

#include <gtest/gtest.h>

namespace {

TEST(MultimediaTimer, NeverPacesAsTheProgramUsesIt) {
  for (const char* model : {"K41R", "K43R", "K45R", "K47R", "P20T", "H61N", ""}) {
    CMultimediaTimer timer;
    EXPECT_EQ(timer.Init(), 1);
    EXPECT_EQ(timer.m_wPeriod, 1);
    EXPECT_EQ(timer.Start(model), 1);
    EXPECT_EQ(timer.Wait(), -1) << model;
    EXPECT_EQ(timer.m_hTimer, nullptr);
    EXPECT_EQ(timer.Stop(), 1);
  }
}

TEST(MultimediaTimer, TicksWhenEnabledAndStopsCleanly) {
  CMultimediaTimer timer;
  timer.Init();
  timer.m_fEnabled = 1;
  ASSERT_EQ(timer.Start("P20T"), 1);
  ASSERT_NE(timer.m_hTickEvent, nullptr);
  EXPECT_EQ(timer.Wait(), 0);
  EXPECT_EQ(timer.Stop(), 1);
  EXPECT_EQ(timer.m_hTimer, nullptr);
  EXPECT_EQ(timer.m_hTickEvent, nullptr);
  EXPECT_EQ(timer.Wait(), 1);  // no tick event any more: the wait fails at once
}

TEST(MultimediaTimer, RecordersAreNeverPacedEvenWhenEnabled) {
  CMultimediaTimer timer;
  timer.m_fEnabled = 1;
  timer.Start("K47R");
  EXPECT_EQ(timer.Wait(), -1);
  timer.Stop();
}

}  // namespace
