import java.lang.reflect.Field;
import java.lang.reflect.Method;
import java.lang.reflect.Modifier;
import java.lang.reflect.Parameter;
import java.lang.reflect.ParameterizedType;
import java.lang.reflect.Type;
import java.util.Arrays;
import java.util.Comparator;

import wyn.ResultType;
import wyn.report.ReportType;

/**
 * What the jar says of the report types, for tests/docs/check_docs.py: run
 * with the jar on the class path (java -cp wynjni.jar JarNames.java). One
 * line per report type and one per method of each report interface, with
 * the parameter names the class files carry (MethodParameters); a method
 * without them fails the run.
 *
 * <pre>
 * type NUMBER REPORT_NAME REPORT_TYPE RESULT_TYPE INTERFACE RESULT_CLASS   ("-" for none)
 * method INTERFACE NAME TYPE PARAMETER TYPE PARAMETER ...
 * </pre>
 */
public class JarNames {
    public static void main(String[] args) throws Exception {
        for (ReportType type : ReportType.values()) {
            String resultType = "-";
            String resultClass = "-";
            ResultType<?, ?> result = ResultType.of(type);
            if (result != null) {
                for (Field f : ResultType.class.getFields()) {
                    if (Modifier.isStatic(f.getModifiers()) && f.get(null) == result) {
                        resultType = f.getName();
                        Type t = ((ParameterizedType) f.getGenericType()).getActualTypeArguments()[1];
                        resultClass = ((Class<?>) t).getSimpleName();
                    }
                }
            }
            Class<?> iface = type.reportInterface();
            System.out.println("type " + type.number() + " " + type.reportName() + " " + type.name()
                    + " " + resultType + " " + (iface == null ? "-" : iface.getSimpleName()) + " "
                    + resultClass);
        }
        for (ReportType type : ReportType.values()) {
            Class<?> iface = type.reportInterface();
            if (iface == null || type.number() == 14) continue;
            Method[] methods = iface.getDeclaredMethods();
            Arrays.sort(methods, Comparator.comparing(Method::getName));
            for (Method m : methods) {
                if (m.isSynthetic() || Modifier.isStatic(m.getModifiers())) continue;
                StringBuilder line = new StringBuilder("method " + iface.getSimpleName() + " " + m.getName());
                for (Parameter p : m.getParameters()) {
                    if (!p.isNamePresent()) {
                        throw new IllegalStateException(iface.getName() + "." + m.getName()
                                + ": the jar carries no parameter names (javac -parameters)");
                    }
                    line.append(' ').append(p.getType().getSimpleName()).append(' ').append(p.getName());
                }
                System.out.println(line);
            }
        }
    }
}
