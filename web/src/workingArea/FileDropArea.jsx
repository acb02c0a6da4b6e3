import { useRef, useState } from 'react';

// A dashed area that takes files dropped on it or picked through the hidden
// file input behind its button. The picker is emptied after each pick, so
// picking the same file again reads it again.
export default function FileDropArea({ title, hint, accept, multiple = false, pickerLabel, parsing, onFiles, children }) {
  const [dragging, setDragging] = useState(false);
  const picker = useRef(null);

  const onPicked = (event) => {
    const picked = [...event.target.files];
    event.target.value = '';
    onFiles(picked);
  };

  return (
    <div
      onDragOver={(event) => {
        event.preventDefault();
        setDragging(true);
      }}
      onDragLeave={() => setDragging(false)}
      onDrop={(event) => {
        event.preventDefault();
        setDragging(false);
        onFiles([...event.dataTransfer.files]);
      }}
      className={`rounded-xl border-2 border-dashed p-8 text-center ${dragging ? 'border-primary bg-primary/5' : 'border-slate-300 bg-white'}`}
    >
      <button type="button" onClick={() => picker.current?.click()} className="text-base font-semibold break-all text-primary hover:underline">
        {title}
      </button>
      <p className="mt-1 text-sm text-slate-500">{hint}</p>
      <input ref={picker} type="file" multiple={multiple} accept={accept} aria-label={pickerLabel} className="hidden" onChange={onPicked} />
      {parsing && (
        <p role="status" className="mt-3 text-sm font-medium text-slate-700">
          parsing…
        </p>
      )}
      {children}
    </div>
  );
}
