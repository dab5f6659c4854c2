// Loads YAML files as the server does (SnakeYAML, YAML 1.1) and prints what it loaded, one line a
// value, so that a test can compare it with what the program meant to write.
//
//   java -cp snakeyaml.jar SnakeYamlLoad.java CHARSET FILE...
//
// For each file: "file<TAB>PATH", then "PATH<TAB>TYPE<TAB>VALUE" lines (a path is the keys and
// list indexes from the top, "Boss.Drops[0]"; TYPE is the loaded Java class's simple name or
// "null"; VALUE is escaped: \\ \t \n \r), or "error<TAB>LINE<TAB>COLUMN<TAB>MESSAGE" when
// SnakeYAML refuses the file (LINE and COLUMN 1-based). The output is UTF-8.
import java.io.PrintStream;
import java.nio.charset.Charset;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CodingErrorAction;
import java.nio.ByteBuffer;
import java.nio.file.Files;
import java.nio.file.Paths;
import java.util.List;
import java.util.Map;
import org.yaml.snakeyaml.Yaml;
import org.yaml.snakeyaml.error.Mark;
import org.yaml.snakeyaml.error.MarkedYAMLException;

public class SnakeYamlLoad {
    static PrintStream out;

    static String escaped(String s) {
        return s.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n").replace("\r", "\\r");
    }

    static void print(String path, Object value) {
        if (value instanceof Map) {
            for (Map.Entry<?, ?> e : ((Map<?, ?>) value).entrySet())
                print(path.isEmpty() ? String.valueOf(e.getKey()) : path + "." + e.getKey(), e.getValue());
        } else if (value instanceof List) {
            List<?> list = (List<?>) value;
            if (list.isEmpty()) out.println(path + "\tList\t");
            for (int i = 0; i < list.size(); ++i) print(path + "[" + i + "]", list.get(i));
        } else if (value == null) {
            out.println(path + "\tnull\t");
        } else {
            out.println(path + "\t" + value.getClass().getSimpleName() + "\t" + escaped(String.valueOf(value)));
        }
    }

    public static void main(String[] args) throws Exception {
        out = new PrintStream(System.out, true, "UTF-8");
        Charset charset = Charset.forName(args[0]);
        for (int i = 1; i < args.length; ++i) {
            out.println("file\t" + args[i]);
            byte[] bytes = Files.readAllBytes(Paths.get(args[i]));
            // As Bukkit's loader: the file's text in the charset, malformed bytes replaced.
            CharsetDecoder decoder = charset.newDecoder()
                .onMalformedInput(CodingErrorAction.REPLACE)
                .onUnmappableCharacter(CodingErrorAction.REPLACE);
            String text = decoder.decode(ByteBuffer.wrap(bytes)).toString();
            try {
                print("", new Yaml().load(text));
            } catch (MarkedYAMLException e) {
                Mark mark = e.getProblemMark() != null ? e.getProblemMark() : e.getContextMark();
                int line = mark == null ? 0 : mark.getLine() + 1, column = mark == null ? 0 : mark.getColumn() + 1;
                out.println("error\t" + line + "\t" + column + "\t" + escaped(e.getMessage()));
            } catch (Exception e) {
                out.println("error\t0\t0\t" + escaped(String.valueOf(e)));
            }
        }
    }
}
