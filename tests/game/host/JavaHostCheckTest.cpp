// The Java side of the bridge against the library, read from the compiled classes with javap: the project's
// host classes (src/jni/java, compiled against small stand-ins of the Android classes they use) and the
// tests' recording stand-ins must declare every native method the library registers, and nothing else
// native, and every static method the library calls, with the same signatures; so neither side can change
// without the other.
#include "jni/JniEntryPoints.h"
#include "jni/JniHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct JavaMember {
    std::string descriptor;
    bool isStatic = false, isNative = false, isPublic = false;
};

// The methods a class declares itself (not inherited ones), by name and descriptor; javap's lambdas and
// constructors left out.
std::map<std::pair<std::string, std::string>, JavaMember> declaredMethods(const std::string& classPath,
                                                                          const std::string& className) {
    const std::string command =
        std::string("'") + RUNNER_JAVAP + "' -p -s -cp '" + classPath + "' " + className + " 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::map<std::pair<std::string, std::string>, JavaMember> methods;
    if (!pipe) return methods;
    std::string output;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) output.append(buffer, n);
    std::istringstream lines(output);
    std::string line, pendingName;
    JavaMember pending;
    while (std::getline(lines, line)) {
        const size_t descriptor = line.find("descriptor: ");
        if (descriptor != std::string::npos) {
            if (!pendingName.empty()) {
                pending.descriptor = line.substr(descriptor + 12);
                methods[{pendingName, pending.descriptor}] = pending;
            }
            pendingName.clear();
            continue;
        }
        pendingName.clear();
        const size_t open = line.find('(');
        if (open == std::string::npos || line.find(");") == std::string::npos) continue;
        const size_t start = line.rfind(' ', open) + 1;
        const std::string name = line.substr(start, open - start);
        if (name.find('.') != std::string::npos || name.find('$') != std::string::npos) continue;
        const std::string modifiers = " " + line.substr(0, start);
        pendingName = name;
        pending = JavaMember();
        pending.isStatic = modifiers.find(" static ") != std::string::npos;
        pending.isNative = modifiers.find(" native ") != std::string::npos;
        pending.isPublic = modifiers.find(" public ") != std::string::npos;
    }
    return methods;
}

// Both classes of one side (the project's or the tests') against the library's tables.
void checkClasses(const std::string& classPath) {
    const auto host = declaredMethods(classPath, "org.runnergame.host.HostActivity");
    const auto engine = declaredMethods(classPath, "org.runnergame.engine.EngineActivity");
    ASSERT_FALSE(host.empty()) << "javap found no HostActivity in " << classPath;
    ASSERT_FALSE(engine.empty()) << "javap found no EngineActivity in " << classPath;

    std::set<std::pair<std::string, std::string>> declaredNatives, registered;
    for (const auto& [key, member] : host)
        if (member.isNative) {
            declaredNatives.insert(key);
            EXPECT_TRUE(member.isStatic) << key.first << " is native but not static";
        }
    for (const HostNativeMethod& m : hostNativeMethods()) registered.insert({m.name, m.signature});
    EXPECT_EQ(declaredNatives, registered) << "the host's native methods and the library's differ";

    for (const JniHost::JavaMethod& m : JniHost::calledMethods()) {
        const bool onHost = m.owner == JniHost::JavaMethod::Owner::HOST;
        const auto& methods = onHost ? host : engine;
        const auto found = methods.find({m.name, m.signature});
        if (found == methods.end()) {
            ADD_FAILURE() << (onHost ? "HostActivity" : "EngineActivity") << " has no " << m.name << m.signature
                          << ", which the game calls";
            continue;
        }
        EXPECT_TRUE(found->second.isStatic && found->second.isPublic && !found->second.isNative)
            << m.name << " must be public, static and not native";
    }
}

} // namespace

TEST(JavaHost, TheProjectsHostClassesMatchTheLibrary) {
    checkClasses(JAVA_HOST_CLASSES);
}

TEST(JavaHost, TheTestsRecordingStandInsMatchTheLibrary) {
    checkClasses(JNI_TEST_CLASSES);
}
