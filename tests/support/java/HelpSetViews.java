// Loads a helpset with the JavaHelp classes and prints each navigation view as a viewer builds
// it ("view: name | label | class"), with its image and, for a search view, what its engine finds
// for the word given after the helpset: "found: file" for each page, sorted.
import java.io.File;
import java.io.FileDescriptor;
import java.io.FileOutputStream;
import java.io.PrintStream;
import java.util.ArrayList;
import java.util.Collections;
import java.util.Enumeration;
import java.util.List;
import java.util.Locale;
import javax.help.HelpSet;
import javax.help.NavigatorView;
import javax.help.SearchView;
import javax.help.search.MergingSearchEngine;
import javax.help.search.SearchEvent;
import javax.help.search.SearchItem;
import javax.help.search.SearchListener;
import javax.help.search.SearchQuery;

public class HelpSetViews {
    public static void main(String[] args) throws Exception {
        PrintStream out = new PrintStream(new FileOutputStream(FileDescriptor.out), true, "UTF-8");
        HelpSet hs = new HelpSet(null, new File(args[0]).toURI().toURL());
        for (NavigatorView view : hs.getNavigatorViews()) {
            Object image = view.getImageID() == null ? null : view.getImageID().id;
            out.println("view: " + view.getName() + " | " + view.getLabel() + " | " + view.getClass().getName()
                        + (image == null ? "" : " | image " + image));
            if (!(view instanceof SearchView) || args.length < 2) continue;
            final List<String> found = Collections.synchronizedList(new ArrayList<String>());
            final boolean[] finished = {false};
            SearchQuery query = new MergingSearchEngine(view).createQuery();
            query.addSearchListener(new SearchListener() {
                public void itemsFound(SearchEvent e) {
                    for (Enumeration items = e.getSearchItems(); items.hasMoreElements();) {
                        String name = ((SearchItem) items.nextElement()).getFilename();
                        if (!found.contains(name)) found.add(name);
                    }
                }
                public void searchStarted(SearchEvent e) {}
                public void searchFinished(SearchEvent e) {
                    synchronized (finished) {
                        finished[0] = true;
                        finished.notifyAll();
                    }
                }
            });
            query.start(args[1], Locale.getDefault());
            synchronized (finished) {
                long end = System.currentTimeMillis() + 60000;
                while (!finished[0] && System.currentTimeMillis() < end) finished.wait(1000);
            }
            Collections.sort(found);
            for (String name : found) out.println("found: " + name);
        }
    }
}
