#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// A fresh folder of its own for each test (tests of one program may run in parallel), removed at the end.
class ScriptTestFolder {
public:
    ScriptTestFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _path = std::filesystem::temp_directory_path() / ("engine-" + std::string(info->test_suite_name()) + "-" +
                                                          info->name() + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    ~ScriptTestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(_path, ec);
    }
    ScriptTestFolder(const ScriptTestFolder&) = delete;
    ScriptTestFolder& operator=(const ScriptTestFolder&) = delete;

    const std::filesystem::path& path() const { return _path; }
    std::string operator/(const std::string& name) const { return (_path / name).string(); }

private:
    std::filesystem::path _path;
};
