package android.app;

import android.content.Context;
import android.content.DialogInterface;
import android.view.View;

public class AlertDialog implements DialogInterface {
    public void dismiss() { throw new RuntimeException("stub"); }

    public static class Builder {
        public Builder(Context context) { throw new RuntimeException("stub"); }
        public Builder setTitle(CharSequence title) { throw new RuntimeException("stub"); }
        public Builder setMessage(CharSequence message) { throw new RuntimeException("stub"); }
        public Builder setView(View view) { throw new RuntimeException("stub"); }
        public Builder setPositiveButton(CharSequence text, DialogInterface.OnClickListener listener) {
            throw new RuntimeException("stub");
        }
        public Builder setNegativeButton(CharSequence text, DialogInterface.OnClickListener listener) {
            throw new RuntimeException("stub");
        }
        public AlertDialog show() { throw new RuntimeException("stub"); }
    }
}
