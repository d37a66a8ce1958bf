package android.widget;

import android.content.Context;
import android.text.Editable;
import android.view.View;

public class EditText extends View {
    public EditText(Context context) { throw new RuntimeException("stub"); }
    public void setSingleLine(boolean singleLine) { throw new RuntimeException("stub"); }
    public Editable getText() { throw new RuntimeException("stub"); }
}
