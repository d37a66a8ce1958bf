#pragma once

#include <vector>

// The native methods of the host activity class (org.runnergame.host.HostActivity), one table: the library
// registers them on the class when it is loaded (JNI_OnLoad), and the bridge's test checks the class's
// `native` declarations against it (javap), so a method missing on either side is found before a phone is.
struct HostNativeMethod {
    const char* name;
    const char* signature; // JNI's form, "(Ljava/lang/String;)V"
};
const std::vector<HostNativeMethod>& hostNativeMethods();
