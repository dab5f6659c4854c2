// Loads many YAML files as the server does (SnakeYAML, YAML 1.1, UTF-8) and prints, one line a
// file, either where it refused the file or the whole loaded tree with each value's kind, so that
// a test can hold another parser's reading of the same files against it in one run of Java.
//
//   java -cp snakeyaml.jar SnakeYamlTree.java LIST
//
// LIST holds one file path a line. For each file, in that order, one line:
//   "error<TAB>LINE<TAB>COLUMN<TAB>MESSAGE" (LINE and COLUMN 1-based, MESSAGE escaped), or
//   "tree<TAB>TREE", where TREE is "~" for null, "b" a Boolean, "i" an integer of any width, "f"
//   a Double, "t" a Date, "s\"TEXT\"" a String (\\ \" \t \n \r escaped), "o" any other object,
//   "[A,B,]" a List, "{K:V,}" a Map in its order, "@" a collection inside itself.
// The output is UTF-8.
import java.io.PrintStream;
import java.math.BigInteger;
import java.nio.ByteBuffer;
import java.nio.charset.CodingErrorAction;
import java.nio.charset.StandardCharsets;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.Date;
import java.util.IdentityHashMap;
import java.util.List;
import java.util.Map;
import org.yaml.snakeyaml.Yaml;
import org.yaml.snakeyaml.error.Mark;
import org.yaml.snakeyaml.error.MarkedYAMLException;
import org.yaml.snakeyaml.reader.ReaderException;
import org.yaml.snakeyaml.reader.StreamReader;

public class SnakeYamlTree {
    static String escaped(String s) {
        return s.replace("\\", "\\\\").replace("\"", "\\\"").replace("\t", "\\t").replace("\n", "\\n")
            .replace("\r", "\\r");
    }

    static void dump(Object value, StringBuilder out, IdentityHashMap<Object, Boolean> open) {
        if (value == null) {
            out.append('~');
        } else if (value instanceof Boolean) {
            out.append('b');
        } else if (value instanceof Integer || value instanceof Long || value instanceof BigInteger) {
            out.append('i');
        } else if (value instanceof Double) {
            out.append('f');
        } else if (value instanceof Date) {
            out.append('t');
        } else if (value instanceof String) {
            out.append("s\"").append(escaped((String) value)).append('"');
        } else if (value instanceof List || value instanceof Map) {
            if (open.containsKey(value)) {
                out.append('@');
                return;
            }
            open.put(value, true);
            if (value instanceof List) {
                out.append('[');
                for (Object item : (List<?>) value) {
                    dump(item, out, open);
                    out.append(',');
                }
                out.append(']');
            } else {
                out.append('{');
                for (Map.Entry<?, ?> e : ((Map<?, ?>) value).entrySet()) {
                    dump(e.getKey(), out, open);
                    out.append(':');
                    dump(e.getValue(), out, open);
                    out.append(',');
                }
                out.append('}');
            }
            open.remove(value);
        } else {
            out.append('o');
        }
    }

    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(System.out, false, "UTF-8");
        for (String file : Files.readAllLines(Paths.get(args[0]), StandardCharsets.UTF_8)) {
            byte[] bytes = Files.readAllBytes(Paths.get(file));
            // As Bukkit's loader: the file's text, malformed bytes replaced.
            String text = StandardCharsets.UTF_8.newDecoder()
                .onMalformedInput(CodingErrorAction.REPLACE)
                .onUnmappableCharacter(CodingErrorAction.REPLACE)
                .decode(ByteBuffer.wrap(bytes)).toString();
            try {
                StringBuilder tree = new StringBuilder();
                dump(new Yaml().load(text), tree, new IdentityHashMap<>());
                out.println("tree\t" + tree);
            } catch (MarkedYAMLException e) {
                Mark mark = e.getProblemMark() != null ? e.getProblemMark() : e.getContextMark();
                int line = mark == null ? 0 : mark.getLine() + 1, column = mark == null ? 0 : mark.getColumn() + 1;
                out.println("error\t" + line + "\t" + column + "\t" + escaped(e.getMessage()));
            } catch (ReaderException e) {
                // Its position counts from the reader's window, not the file: the character it
                // refused is the file's first that is not printable, at the place SnakeYAML's
                // reader would mark (a line ends at LF, CR, NEL, LS or PS).
                int line = 1, column = 1;
                for (int i = 0; i < text.length();) {
                    int c = text.codePointAt(i);
                    if (!StreamReader.isPrintable(c)) break;
                    i += Character.charCount(c);
                    boolean crlf = c == '\r' && i < text.length() && text.charAt(i) == '\n';
                    if (!crlf && (c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029)) {
                        ++line;
                        column = 1;
                    } else if (!crlf) {
                        ++column;
                    }
                }
                out.println("error\t" + line + "\t" + column + "\t" + escaped(e.getMessage()));
            } catch (Exception | StackOverflowError e) {
                out.println("error\t0\t0\t" + escaped(String.valueOf(e)));
            }
        }
        out.flush();
    }
}
