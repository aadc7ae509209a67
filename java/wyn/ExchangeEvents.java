package wyn;

import java.lang.invoke.MethodHandle;
import java.lang.invoke.MethodHandles;
import java.lang.invoke.MethodType;
import java.lang.reflect.Array;
import java.lang.reflect.Constructor;
import java.util.Arrays;
import java.util.Collections;
import java.util.List;

import wyn.report.ReportType;

/**
 * A Java Flight Recorder event per exchange of a {@link WynClient}, named
 * {@value #NAME}, on JDK 11 and later: the server, the report type, the
 * outcome (as the client's figures name it), and the time from the call's
 * start to its end, the decode included. The jar is built for Java 8, which
 * has no {@code jdk.jfr}: the event type is made at run time through
 * {@code jdk.jfr.EventFactory}, found by reflection once, and calls go
 * through method handles. Without {@code jdk.jfr}, or while no recording
 * asks for the event, an exchange costs one check of a flag.
 */
final class ExchangeEvents {
    /** The event's name in a recording. */
    static final String NAME = "wyn.Exchange";

    private static final Object FACTORY;
    private static final MethodHandle NEW_EVENT;
    private static final MethodHandle IS_ENABLED;
    private static final MethodHandle BEGIN;
    private static final MethodHandle END;
    private static final MethodHandle SHOULD_COMMIT;
    private static final MethodHandle SET;
    private static final MethodHandle COMMIT;

    static {
        Object factory = null;
        MethodHandle[] h = new MethodHandle[7];
        try {
            // jdk.jfr's classes, which the system class loader finds in the JDK.
            ClassLoader platform = ClassLoader.getSystemClassLoader();
            Class<?> element = Class.forName("jdk.jfr.AnnotationElement", false, platform);
            Class<?> descriptor = Class.forName("jdk.jfr.ValueDescriptor", false, platform);
            Class<?> factoryClass = Class.forName("jdk.jfr.EventFactory", false, platform);
            Class<?> event = Class.forName("jdk.jfr.Event", false, platform);
            Class<?> eventType = Class.forName("jdk.jfr.EventType", false, platform);
            Constructor<?> annotation = element.getConstructor(Class.class, Object.class);
            Constructor<?> field = descriptor.getConstructor(Class.class, String.class, List.class);
            Object category = Array.newInstance(String.class, 1);
            Array.set(category, 0, "WYNjni");
            List<Object> annotations = Arrays.asList(
                    annotation.newInstance(Class.forName("jdk.jfr.Name", false, platform), NAME),
                    annotation.newInstance(Class.forName("jdk.jfr.Label", false, platform), "Exchange"),
                    annotation.newInstance(Class.forName("jdk.jfr.Description", false, platform),
                            "One call of a WynClient that asks the monitoring server"),
                    annotation.newInstance(Class.forName("jdk.jfr.Category", false, platform), category));
            Class<?> label = Class.forName("jdk.jfr.Label", false, platform);
            List<Object> fields = Arrays.asList(
                    field.newInstance(String.class, "server",
                            Collections.singletonList(annotation.newInstance(label, "Server"))),
                    field.newInstance(int.class, "reportType",
                            Collections.singletonList(annotation.newInstance(label, "Report type"))),
                    field.newInstance(String.class, "outcome",
                            Collections.singletonList(annotation.newInstance(label, "Outcome"))));
            factory = factoryClass.getMethod("create", List.class, List.class).invoke(null, annotations, fields);
            MethodHandles.Lookup lookup = MethodHandles.publicLookup();
            h[0] = lookup.findVirtual(factoryClass, "newEvent", MethodType.methodType(event)).bindTo(factory);
            Object type = factoryClass.getMethod("getEventType").invoke(factory);
            h[1] = lookup.findVirtual(eventType, "isEnabled", MethodType.methodType(boolean.class)).bindTo(type);
            h[2] = lookup.findVirtual(event, "begin", MethodType.methodType(void.class));
            h[3] = lookup.findVirtual(event, "end", MethodType.methodType(void.class));
            h[4] = lookup.findVirtual(event, "shouldCommit", MethodType.methodType(boolean.class));
            h[5] = lookup.findVirtual(event, "set", MethodType.methodType(void.class, int.class, Object.class));
            h[6] = lookup.findVirtual(event, "commit", MethodType.methodType(void.class));
        } catch (ReflectiveOperationException | RuntimeException | LinkageError e) {
            // Java 8, or a runtime without jdk.jfr: no events.
            factory = null;
        }
        FACTORY = factory;
        NEW_EVENT = h[0];
        IS_ENABLED = h[1];
        BEGIN = h[2];
        END = h[3];
        SHOULD_COMMIT = h[4];
        SET = h[5];
        COMMIT = h[6];
    }

    private ExchangeEvents() {}

    /** An event begun now, or null when none is recorded. */
    static Object begin() {
        if (FACTORY == null) return null;
        try {
            if (!(boolean) IS_ENABLED.invokeExact()) return null;
            Object e = NEW_EVENT.invoke();
            BEGIN.invoke(e);
            return e;
        } catch (Throwable t) {
            return null;
        }
    }

    /** Ends and commits an event that {@link #begin()} gave; nothing for null. */
    static void end(Object event, String server, ReportType type, String outcome) {
        if (event == null) return;
        try {
            END.invoke(event);
            if ((boolean) SHOULD_COMMIT.invoke(event)) {
                SET.invoke(event, 0, (Object) server);
                SET.invoke(event, 1, (Object) (type == null ? 0 : type.number()));
                SET.invoke(event, 2, (Object) outcome);
                COMMIT.invoke(event);
            }
        } catch (Throwable t) {
            // a recording that cannot take the event loses it; the exchange goes on
        }
    }
}
