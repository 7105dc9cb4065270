// The JavaHelp viewer the editor starts on a helpset: "-helpset <file>" opens the help in a
// window; "<name> <folder>/" does the same for the older form. "-check" only loads the helpset
// and the data of each of its contents, index and glossary views, and prints the title, the
// number of items per view, the presentation windows and the merged helpsets (exit 0), or prints
// what the parser reported (exit 1).
import java.io.ByteArrayOutputStream;
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.net.URL;
import javax.help.HelpSet;
import javax.help.IndexView;
import javax.help.JHelp;
import javax.help.NavigatorView;
import javax.help.TOCView;
import javax.swing.tree.DefaultMutableTreeNode;
import javax.swing.JFrame;
import javax.swing.SwingUtilities;

public class HsViewer {
    public static void main(String[] args) throws Exception {
        String helpset = null;
        boolean check = false;
        java.util.List<String> rest = new java.util.ArrayList<String>();
        for (int i = 0; i < args.length; ++i) {
            if (args[i].equals("-helpset") && i + 1 < args.length) helpset = args[++i];
            else if (args[i].equals("-check")) check = true;
            else rest.add(args[i]);
        }
        if (helpset == null && rest.size() == 2) helpset = new File(rest.get(1), rest.get(0)).getPath();
        PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, "UTF-8");
        if (helpset == null) {
            out.println("usage: hsviewer -helpset <file> [-check]");
            System.exit(2);
        }
        URL url = new File(helpset).getAbsoluteFile().toURI().toURL();
        // The parser reports many faults on standard error and goes on: a check catches them.
        PrintStream err = System.err;
        ByteArrayOutputStream reported = new ByteArrayOutputStream();
        if (check) System.setErr(new PrintStream(reported, true, "UTF-8"));
        final HelpSet hs;
        try {
            hs = new HelpSet(null, url);
        } catch (Exception e) {
            System.setErr(err);
            out.println(reported.toString("UTF-8") + e.getMessage());
            System.exit(1);
            return;
        }
        if (check) {
            // A view whose file the parser refuses is dropped whole by the viewer, and the parser
            // may say so only on standard error: every view's data is loaded here.
            java.util.List<String> views = new java.util.ArrayList<String>();
            for (NavigatorView v : hs.getNavigatorViews()) {
                DefaultMutableTreeNode data = null;
                if (v instanceof TOCView) data = ((TOCView) v).getDataAsTree();
                else if (v instanceof IndexView) data = ((IndexView) v).getDataAsTree();
                else continue;
                if (data == null) System.err.println("view " + v.getName() + ": its data could not be read");
                else views.add("view: " + v.getName() + " items " + countItems(data));
            }
            System.setErr(err);
            String faults = reported.toString("UTF-8").trim();
            if (!faults.isEmpty()) {
                out.println(faults);
                System.exit(1);
            }
            out.println("title: " + hs.getTitle());
            for (String v : views) out.println(v);
            HelpSet.Presentation def = hs.getDefaultPresentation();
            for (HelpSet.Presentation p : hs.getPresentations()) out.println(describe(p, p == def));
            for (java.util.Enumeration e = hs.getHelpSets(); e.hasMoreElements();)
                out.println("subhelpset: " + ((HelpSet) e.nextElement()).getTitle());
            System.exit(0);
        }
        SwingUtilities.invokeLater(new Runnable() {
            public void run() {
                JFrame frame = new JFrame(hs.getTitle());
                frame.getContentPane().add(new JHelp(hs));
                frame.setSize(800, 600);
                frame.setDefaultCloseOperation(JFrame.EXIT_ON_CLOSE);
                frame.setVisible(true);
            }
        });
    }

    // The items below a view's root, at every level.
    static int countItems(DefaultMutableTreeNode node) {
        int n = 0;
        for (int i = 0; i < node.getChildCount(); ++i)
            n += 1 + countItems((DefaultMutableTreeNode) node.getChildAt(i));
        return n;
    }

    // One line per window: its name, whether it is the default, place, size, title and the
    // number of toolbar actions the parser kept.
    static String describe(HelpSet.Presentation p, boolean isDefault) throws Exception {
        StringBuilder b = new StringBuilder("presentation: " + p.getName());
        if (isDefault) b.append(" default");
        if (p.getLocation() != null) b.append(" location " + p.getLocation().x + "," + p.getLocation().y);
        if (p.getSize() != null) b.append(" size " + p.getSize().width + "x" + p.getSize().height);
        if (p.getTitle() != null) b.append(" title \"" + p.getTitle() + "\"");
        java.lang.reflect.Field f = HelpSet.Presentation.class.getDeclaredField("helpActions");
        f.setAccessible(true);
        java.util.Vector actions = (java.util.Vector) f.get(p);
        b.append(" actions " + (actions == null ? 0 : actions.size()));
        return b.toString();
    }
}
