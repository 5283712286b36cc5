#pragma once
// A whole game application over the shipped assets, for the core framework's tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "../data/data_fixture.h"
#include "engine/scene/application.h"

namespace core_test {

using data_test::FreshFolder;
using data_test::ShippedAssets;

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override { app = std::make_unique<engine::Application>(engine::Application::Options{ShippedAssets()}); }
  void TearDown() override { app.reset(); }
  engine::World& world() { return app->world(); }
  // Frames of `seconds` each.
  void Frames(int count, float seconds = 1.0f / 60.0f) {
    for (int i = 0; i < count; ++i) app->Frame(seconds);
  }
  std::unique_ptr<engine::Application> app;
};

}  // namespace core_test
