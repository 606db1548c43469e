package org.pawvella.app;

import java.util.ArrayList;
import java.util.List;

/** What the stand-in host classes were asked to do, in order, with the thread each call came on. */
public final class CallLog {
    private CallLog() {}

    public static final class Call {
        public final String text;   // "Class.method(arg, arg)"
        public final Thread thread;

        Call(String text, Thread thread) {
            this.text = text;
            this.thread = thread;
        }
    }

    private static final List<Call> calls = new ArrayList<>();

    public static synchronized void record(String className, String method, String... args) {
        calls.add(new Call(className + "." + method + "(" + String.join(", ", args) + ")", Thread.currentThread()));
    }

    public static synchronized List<Call> calls() { return new ArrayList<>(calls); }

    public static synchronized List<String> texts() {
        List<String> texts = new ArrayList<>();
        for (Call call : calls) texts.add(call.text);
        return texts;
    }

    public static synchronized void clear() { calls.clear(); }
}
