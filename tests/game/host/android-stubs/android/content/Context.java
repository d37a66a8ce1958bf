package android.content;

public abstract class Context {
    public static final String CLIPBOARD_SERVICE = "clipboard";
    public Object getSystemService(String name) { throw new RuntimeException("stub"); }
    public ContentResolver getContentResolver() { throw new RuntimeException("stub"); }
    public void startActivity(Intent intent) { throw new RuntimeException("stub"); }
}
