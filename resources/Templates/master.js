// Expanding sections of a help topic: a click on a section's link shows its table, a click on
// the table hides it again. img is the section's arrow picture, or 0 when it has none.
function SetSectionIcon(img, name) {
    if (img && img != 0 && img.src !== undefined)
        img.src = img.src.replace(/[^\/\\]*$/, name);
}

function ExpandSection(table, img) {
    if (table.style.display == "none") {
        table.style.display = "";
        SetSectionIcon(img, "dwnex.gif");
    } else {
        ContractSection(table, img);
    }
}

function ContractSection(table, img) {
    table.style.display = "none";
    SetSectionIcon(img, "rtex.gif");
}
