import { isAdmin, isSignedIn } from '../../core/api';
import { usePageMeta, type PageProps } from '../../core/frame';
import { DeleteIpo } from '../detail/DeleteIpo';
import { DetailView } from '../detail/DetailView';
import { detailHead } from '../detail/model';
import { useDetailDocument, useDetailIpo } from '../detail/useDetail';
import '../detail/detail.css';

export default function DetailPage({ ipo, onBack, onApply }: PageProps) {
  const state = useDetailIpo(ipo, window.location.pathname);
  const model = state.kind === 'ready' ? state.model : undefined;
  const { loading: docLoading, doc } = useDetailDocument(model?.symbol ?? '');
  const head = detailHead(model);
  usePageMeta({ title: head.title, description: head.description, path: head.path, indexable: true });

  if (state.kind === 'loading') {
    return (
      <div className="detail-page detail-state" role="status">
        <span className="detail-spinner" aria-hidden="true" />
        Loading IPO details…
      </div>
    );
  }
  if (state.kind === 'error') {
    return (
      <div className="detail-page detail-state detail-state-error">
        <p role="alert">{state.message}</p>
        <button type="button" className="detail-retry" onClick={() => window.location.reload()}>
          Retry
        </button>
      </div>
    );
  }
  const admin = isSignedIn() && isAdmin();
  return (
    <DetailView
      model={state.model}
      doc={doc}
      docLoading={docLoading}
      onBack={onBack}
      onApply={(m) => onApply({ ...m })}
      deleteControl={admin ? <DeleteIpo model={state.model} onDeleted={onBack} /> : undefined}
    />
  );
}
