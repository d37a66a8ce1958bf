package org.libsdl.app;

import android.app.Activity;
import android.os.Bundle;

// SDL's activity from SDL2's android-project (android-project/app/src/main/java/org/libsdl/app/), with the
// members the project's engine activity overrides.
public class SDLActivity extends Activity {
    @Override
    protected void onCreate(Bundle savedInstanceState) { throw new RuntimeException("stub"); }
    @Override
    protected void onDestroy() { throw new RuntimeException("stub"); }
    protected String[] getLibraries() { throw new RuntimeException("stub"); }
}
