// Loads a helpset with the JavaHelp classes and prints, in UTF-8, what a viewer would show:
// title, home ID, every map ID with its URL (sorted), and the items of every contents, index
// and glossary view, indented by two blanks per level, each as "text -> target".
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Enumeration;
import javax.help.HelpSet;
import javax.help.IndexView;
import javax.help.Map;
import javax.help.NavigatorView;
import javax.help.TOCView;
import javax.help.TreeItem;
import javax.swing.tree.DefaultMutableTreeNode;

public class JavaHelpDump {
    static PrintStream out;

    static void items(DefaultMutableTreeNode node, String indent) {
        for (int i = 0; i < node.getChildCount(); ++i) {
            DefaultMutableTreeNode child = (DefaultMutableTreeNode) node.getChildAt(i);
            TreeItem item = (TreeItem) child.getUserObject();
            Map.ID id = item.getID();
            out.println(indent + item.getName() + " -> " + (id == null ? "" : id.id));
            items(child, indent + "  ");
        }
    }

    public static void main(String[] args) throws Exception {
        out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, "UTF-8");
        HelpSet hs = new HelpSet(null, new File(args[0]).toURI().toURL());
        out.println("title: " + hs.getTitle());
        out.println("home: " + (hs.getHomeID() == null ? "" : hs.getHomeID().id));
        Map map = hs.getCombinedMap();
        ArrayList<String> ids = new ArrayList<String>();
        for (Enumeration e = map.getAllIDs(); e.hasMoreElements();) {
            Map.ID id = (Map.ID) e.nextElement();
            String url = map.getURLFromID(id).toString();
            ids.add("map: " + id.id + " = " + url.substring(url.lastIndexOf('/') + 1));
        }
        Collections.sort(ids);
        for (String s : ids) out.println(s);
        for (NavigatorView view : hs.getNavigatorViews()) {
            out.println("view: " + view.getName());
            if (view instanceof TOCView) items(((TOCView) view).getDataAsTree(), "  ");
            else if (view instanceof IndexView) items(((IndexView) view).getDataAsTree(), "  ");
        }
    }
}
