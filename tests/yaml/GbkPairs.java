// What Java's GBK decoder (the server's) makes of every byte 80-FF alone and of every pair of a
// byte 80-FF and any byte, reporting what it cannot decode instead of replacing it.
//
//   java GbkPairs.java
//
// One line each: "HEX<TAB>CHARS", HEX the bytes ("A2E3"), CHARS the UTF-16 code units in hex
// separated by blanks ("20AC"), or "-" when the decoder refuses the bytes.
import java.nio.ByteBuffer;
import java.nio.CharBuffer;
import java.nio.charset.CharacterCodingException;
import java.nio.charset.Charset;
import java.nio.charset.CharsetDecoder;
import java.nio.charset.CodingErrorAction;

public class GbkPairs {
    static CharsetDecoder decoder = Charset.forName("GBK").newDecoder()
        .onMalformedInput(CodingErrorAction.REPORT).onUnmappableCharacter(CodingErrorAction.REPORT);

    static void print(byte[] bytes) {
        StringBuilder hex = new StringBuilder();
        for (byte b : bytes) hex.append(String.format("%02X", b & 0xFF));
        String chars;
        try {
            CharBuffer c = decoder.reset().decode(ByteBuffer.wrap(bytes));
            StringBuilder s = new StringBuilder();
            while (c.hasRemaining()) s.append(s.length() == 0 ? "" : " ").append(String.format("%04X", (int) c.get()));
            chars = s.toString();
        } catch (CharacterCodingException e) {
            chars = "-";
        }
        System.out.println(hex + "\t" + chars);
    }

    public static void main(String[] args) {
        for (int lead = 0x80; lead <= 0xFF; ++lead) {
            print(new byte[] {(byte) lead});
            for (int second = 0; second <= 0xFF; ++second) print(new byte[] {(byte) lead, (byte) second});
        }
    }
}
