// Loads a helpset with the JavaHelp classes and prints its title in UTF-8.
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import javax.help.HelpSet;

public class HelpSetTitle {
    public static void main(String[] args) throws Exception {
        String title = new HelpSet(null, new File(args[0]).toURI().toURL()).getTitle();
        new PrintStream(new FileOutputStream(FileDescriptor.out), true, "UTF-8").println(title);
    }
}
